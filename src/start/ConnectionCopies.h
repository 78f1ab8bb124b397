#pragma once

#include "LogSearchIndex.h"
#include "Session.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"

#include <memory>

class Database;

// The copies of the supplier register and of the log held in memory for the
// connection in one slot: they follow whatever connection the slot holds, a
// restore's new one included.
class ConnectionCopies {
public:
    explicit ConnectionCopies(std::unique_ptr<Database>& connection);

    MemoryCopies handles() { return {&m_search, &m_draw, &m_log}; }

private:
    SupplierSearchIndex m_search;
    SupplierDrawIndex m_draw;
    LogSearchIndex m_log;
};
