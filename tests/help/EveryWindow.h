#pragma once

class Database;

// For the tests that open every window of the program in turn.
namespace EveryWindow {

// Registers every subsystem's windows with the main window, as the program's start does.
void registerAll();

// Project A1 with suppliers 1 and 2 drawn for it: what the history windows list.
void addDrawnProject(Database& db);

} // namespace EveryWindow
