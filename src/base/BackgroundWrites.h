#pragma once

#include "AppError.h"

#include <functional>
#include <optional>

class Database;
class Session;

// Short writes the user does not wait for (the login's record, a window's remembered
// place), made on a thread and a connection of their own so that the window's thread
// never waits for the file's lock or its flush. They run one after another in the order
// started, each on a connection opened for it on the session's data file (refused when
// another copy put a different file in its place); what follows each runs back on the
// window's thread. The connection shares its rows (Database::shareRowChanges): the
// memory copies take a write for the program's own change.
namespace BackgroundWrites {

// Runs on the writing thread; what it throws (AppError) is handed to `then`.
using Write = std::function<void(Database&)>;
// Runs on the window's thread once `write` has ended: with its failure, or without.
using Then = std::function<void(const std::optional<AppError>& failure)>;

// Queues `write` and returns at once. Without an application it runs here and now.
void start(const Session& session, Write write, Then then = {});

// Waits, the window's events handled meanwhile but not the user's input, until every
// write started has ended and its `then` has run: before what must come after them in
// the file (the log-off, a backup's copy, a restore), and before the data file closes.
void finishAll();

// How many writes started have not run their `then` yet.
int unfinished();

} // namespace BackgroundWrites
