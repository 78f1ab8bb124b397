#pragma once

#include <QtGlobal>
#include <unordered_map>
#include <vector>

class RandomSource;

// Draws distinct positions of [0, count) uniformly at random, one at a time, by
// a partial Fisher-Yates shuffle: one bounded draw per position, no retries. The
// shuffled prefix is kept sparse, so a pick of 99 among a million candidates
// touches 99 entries.
class DistinctPicker {
public:
    DistinctPicker(qint64 count, RandomSource& random);
    // Positions not drawn yet.
    qint64 remaining() const { return m_count - m_drawn; }
    // The next position; requires remaining() > 0.
    qint64 next();

private:
    qint64 at(qint64 position) const;

    qint64 m_count;
    qint64 m_drawn = 0;
    RandomSource& m_random;
    std::unordered_map<qint64, qint64> m_swapped;
};

// Picks `n` distinct positions of [0, count) in the order they were drawn.
// Requires 0 <= n <= count.
std::vector<qint64> pickDistinct(qint64 count, qint64 n, RandomSource& random);
