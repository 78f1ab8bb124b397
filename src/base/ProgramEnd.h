#pragma once

#include <functional>
#include <memory>

class Database;

// Ends the program: closes the connection and leaves the event loop. Tests
// install their own handler, since a test must not end its own process.
namespace ProgramEnd {

void request(int exitCode = 0);
void setHandler(std::function<void(int)> handler);
// The slot of the connection that ending the program closes; set by the program's start.
void closeAtEnd(std::unique_ptr<Database>& connection);

} // namespace ProgramEnd
