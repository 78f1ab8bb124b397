#pragma once

#include <memory>

class Database;

// Runs the start-up once more, as the program's start and every log-off do: a new
// splash window opens the data file into `connection`, the slot of the program's
// one connection, and loads the login window, which from then on ends the program
// when it is closed.
void beginStartUp(std::unique_ptr<Database>& connection);
