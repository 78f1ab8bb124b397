#pragma once

#include "LoadProgress.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>

// Where the supplier list and the draw take an answer while their copy of the
// register in memory may still be loading: from the copy when it is ready; from
// the copy after waiting for its load when that ends no later than the database
// would answer; else from the database.
enum class AnswerSource { HeldCopy, WaitForHeldCopy, Database };

// `loadTime` is the guess of the whole load's time (copyLoadTime), which stands in
// for the pace until a tenth of the rows are read: at first the pace counts the
// opening of the connections as reading.
AnswerSource chooseAnswerSource(const Readiness& copy, std::chrono::milliseconds databaseTime,
                                std::chrono::milliseconds loadTime = std::chrono::milliseconds(0));
// Waits for a copy in memory while `choose` says to wait for it, judging again as
// the load goes on, so that a load slower than its guess leaves the answer to the
// database after all. True when the copy is ready.
bool waitForHeldCopy(const std::function<Readiness()>& readiness,
                     const std::function<AnswerSource(const Readiness&)>& choose);
// What the status bar says while an answer waits for the register's load.
QString waitingForRegisterText();

// How the database reads the suppliers for an answer, from the cheapest.
enum class SupplierRead {
    NarrowIndex, // IDs, classes and state from the paging index
    NameIndex,   // the names, from their index
    DrawIndex,   // the draw's numbers, from the draw index
    WholeRows,   // the rows themselves: the code, the typed texts
};

// A rough guess of the time the database takes to read `rows` suppliers that way,
// on a machine whose processors are `busyFactor` times oversubscribed (at least 1).
std::chrono::milliseconds databaseTime(SupplierRead read, qint64 rows, double busyFactor);

// The memory copies of the register, for a guess of their load's time.
enum class RegisterCopy {
    List, // IDs, classes, state, names and codes
    Draw, // the draw's numbers and typed texts
};

// A rough guess of the time a load of `rows` suppliers into that copy takes,
// read by `connections` connections at once on a machine whose processors are
// `busyFactor` times oversubscribed.
std::chrono::milliseconds copyLoadTime(RegisterCopy copy, qint64 rows, int connections, double busyFactor);

// How much longer than on an idle machine work on one thread takes now: the
// processes waiting to run per processor over the last minute, at least 1.
double processorBusyFactor();
