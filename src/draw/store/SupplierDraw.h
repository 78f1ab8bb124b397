#pragma once

#include "DrawConditions.h"
#include "RecordSet.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;
class RandomSource;
class SupplierDrawIndex;
class SupplierSearchIndex;

// One draw of suppliers, apart from any window: reads the IDs of the suppliers
// the conditions let it pick (from the memory index when that can answer, else
// in one pass over the data file), names a few of them at random for the
// rolling display, and, when the operator stops, picks the number asked for
// among the candidates that still qualify.
class SupplierDraw {
public:
    // Without an index every read goes to the data file. `listIndex`, when given,
    // is the list's copy of `db`'s register: it answers a draw without conditions.
    SupplierDraw(Database& db, RandomSource& random, SupplierDrawIndex* index = nullptr,
                 SupplierSearchIndex* listIndex = nullptr);

    // Reads the candidates of `conditions` (their draw query); returns how many there
    // are. While the index is loading, the database answers on a thread of its own
    // unless the load ends first, `beforeWait` called before the window's thread
    // lets events through (FirstAnswer).
    qint64 start(const CompiledConditions& conditions, const std::function<void()>& beforeWait = {});
    // The candidates' IDs, ascending.
    const std::vector<qint64>& candidates() const { return m_candidates; }
    // The trimmed names of `count` candidates chosen at random, for the rolling display.
    QStringList rollingNames(int count);

    struct Pick {
        // In draw order; empty when fewer than asked for still qualify.
        std::vector<qint64> ids;
        // How many candidates still qualify, when fewer than asked for.
        qint64 stillQualifying = 0;
    };
    // Picks `number` distinct candidates at random. Each one drawn is checked by
    // its ID against the draw query as the file holds it now; one that no longer
    // qualifies (removed, paused, changed) is replaced by a further draw among
    // the remaining candidates, so every candidate that still qualifies is
    // equally likely in every place.
    Pick pick(qint64 number);
    // The whole rows of the given suppliers, in the order given; a supplier
    // removed meanwhile is left out.
    RecordSet suppliers(const std::vector<qint64>& ids) const;
    void clear();

private:
    std::vector<qint64> readCandidates(const CompiledConditions& conditions,
                                       const std::function<void()>& beforeWait);
    // The candidates from a copy in memory; nothing while none can answer.
    std::optional<std::vector<qint64>> heldCandidates(const CompiledConditions& conditions);
    static std::vector<qint64> databaseCandidates(Database& db, const CompiledConditions& conditions);
    std::vector<qint64> stillQualifying(const std::vector<qint64>& ids) const;

    Database& m_db;
    RandomSource& m_random;
    SupplierDrawIndex* m_index;
    SupplierSearchIndex* m_listIndex;
    QString m_drawWhere;
    QVariantList m_drawParams;
    std::vector<qint64> m_candidates;
};
