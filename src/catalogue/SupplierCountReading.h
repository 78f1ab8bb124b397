#pragma once

#include "SupplierCounts.h"

#include <QObject>
#include <exception>
#include <functional>
#include <memory>

class Database;

// Counts the register for the statistics window on a thread of its own, through
// a reading connection on the data file, so that the window shows and paints
// while a large register is counted. The thread runs at the window's priority:
// the user waits for it. Destroying the reading tells the thread to stop; it ends
// on its own and is joined later, and its answer is dropped.
class SupplierCountReading {
public:
    // `done` is called on `context`'s thread with the counts, or with what the
    // count threw; never once `context` or the reading is gone.
    using Done = std::function<void(const SupplierCounts::Counts& counts, std::exception_ptr failure)>;
    SupplierCountReading(Database& db, QObject* context, Done done);
    ~SupplierCountReading();
    SupplierCountReading(const SupplierCountReading&) = delete;
    SupplierCountReading& operator=(const SupplierCountReading&) = delete;

    // Lets tests hold the thread before it reads; empty for none.
    static void setHoldForTesting(std::function<void()> hold);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
