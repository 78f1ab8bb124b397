#include "DrawPick.h"

#include "RandomSource.h"

#include <unordered_map>

std::vector<qint64> pickDistinct(qint64 count, qint64 n, RandomSource& random) {
    Q_ASSERT(n >= 0 && n <= count);
    // The shuffled prefix is kept sparse: only the swapped positions are stored,
    // so a pick of 99 among a million candidates touches 99 entries.
    std::unordered_map<qint64, qint64> swapped;
    auto at = [&swapped](qint64 position) {
        const auto found = swapped.find(position);
        return found == swapped.end() ? position : found->second;
    };
    std::vector<qint64> picked;
    picked.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i) {
        const qint64 j = i + qint64(random.bounded(quint64(count - i)));
        const qint64 chosen = at(j);
        swapped[j] = at(i);
        picked.push_back(chosen);
    }
    return picked;
}
