#pragma once

#include "Database.h"

#include <QString>
#include <algorithm>
#include <atomic>

// The most a copy of a table held in memory may take, whatever the data file holds:
// a copy that would pass it is not built, and its owner answers from the database
// as it does while a copy loads. Shared by the threads that load one copy.
class CopyBudget {
public:
    CopyBudget(qint64 rows, qint64 bytes)
        : m_rows(rows)
        , m_bytes(bytes) {}

    // Whether the rows of `table`, whose IDs span `idSpan`, fit: counted only when the
    // span alone does not prove it.
    bool rowsFit(const Database& reader, const QString& table, qint64 idSpan) const {
        const qint64 rows = testRows > 0 ? std::min(testRows.load(), m_rows) : m_rows;
        if (idSpan <= rows)
            return true;
        // The name is one of the program's own tables, never a value from outside.
        return reader.query(QStringLiteral("SELECT count(*) AS n FROM \"%1\"").arg(table))
                   .integer(0, QStringLiteral("n")) <= rows;
    }
    // Adds `bytes` that a loading thread took; false once the copy passed its budget.
    bool charge(qint64 bytes) { return (m_held += bytes) <= m_bytes; }

    // For tests: every copy's rows bounded by `rows` as well; 0 for none.
    static void limitRowsForTesting(qint64 rows) { testRows = rows; }

private:
    static inline std::atomic<qint64> testRows{0};
    const qint64 m_rows;
    const qint64 m_bytes;
    std::atomic<qint64> m_held{0};
};
