#pragma once

#include <QtGlobal>
#include <vector>

class RandomSource;

// Picks `n` distinct positions of [0, count) uniformly at random, in the order
// they were drawn, by a partial Fisher-Yates shuffle: n bounded draws, no
// retries, so it always ends. Requires 0 <= n <= count.
std::vector<qint64> pickDistinct(qint64 count, qint64 n, RandomSource& random);
