#pragma once

#include <functional>

// Ends the program: closes the connection and leaves the event loop. Tests
// install their own handler, since a test must not end its own process.
namespace ProgramEnd {

void request(int exitCode = 0);
void setHandler(std::function<void(int)> handler);

} // namespace ProgramEnd
