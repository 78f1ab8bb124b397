#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <vector>

// Brings rows held in ascending ID order up to date with the rows that changed.
// [changed, changedEnd) names every changed ID in ascending order; `fresh` holds,
// in the same order, those that still exist as they are now. `replaced` sees each
// held row that is replaced or removed, before it goes. A few changes are placed
// one by one; many are merged in one pass over the rows.
template <typename Row, typename Replaced>
void mergeChangedRows(std::vector<Row>& rows, const qint64* changed, const qint64* changedEnd,
                      const std::vector<Row>& fresh, Replaced replaced) {
    constexpr size_t kOneByOne = 512;
    auto freshRow = fresh.begin();
    if (size_t(changedEnd - changed) <= kOneByOne) {
        for (const qint64* id = changed; id != changedEnd; ++id) {
            const bool exists = freshRow != fresh.end() && freshRow->id == *id;
            auto place = std::lower_bound(rows.begin(), rows.end(), *id,
                                          [](const Row& row, qint64 key) { return row.id < key; });
            const bool held = place != rows.end() && place->id == *id;
            if (held)
                replaced(*place);
            if (held && exists)
                *place = *freshRow;
            else if (held)
                rows.erase(place);
            else if (exists)
                rows.insert(place, *freshRow);
            if (exists)
                ++freshRow;
        }
        return;
    }
    std::vector<Row> merged;
    merged.reserve(rows.size() + fresh.size());
    const qint64* changedId = changed;
    for (const Row& row : rows) {
        while (freshRow != fresh.end() && freshRow->id < row.id)
            merged.push_back(*freshRow++);
        while (changedId != changedEnd && *changedId < row.id)
            ++changedId;
        if (changedId != changedEnd && *changedId == row.id)
            replaced(row);
        else
            merged.push_back(row);
    }
    merged.insert(merged.end(), freshRow, fresh.end());
    rows.swap(merged);
}
