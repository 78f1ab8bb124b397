#pragma once

class Session;

// Runs the start-up once more, as the program's start and every log-off do: a new
// splash window opens the data file into the session's connection slot and loads the login window, which from
// then on ends the program when it is closed.
void beginStartUp(const Session& session);
