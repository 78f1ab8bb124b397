/*
 * Draws distinct positions with a partial Fisher-Yates shuffle over a virtual array of positions.
 * The map stores only the slots that swaps changed, and pickDistinct calls next() n times.
 */
#include "DrawPick.h"

#include "DataCheck.h"
#include "RandomSource.h"

DistinctPicker::DistinctPicker(qint64 count, RandomSource& random)
    : m_count(count)
    , m_random(random) {}

qint64 DistinctPicker::at(qint64 position) const {
    const auto found = m_swapped.find(position);
    return found == m_swapped.end() ? position : found->second;
}

qint64 DistinctPicker::next() {
    checkData(remaining() > 0, "a draw past its last candidate");
    const qint64 i = m_drawn++;
    // With count 5 and two positions drawn, i is 2 and j lies in [2, 5); the value at j is
    // returned and slot j takes slot i's value.
    const qint64 j = i + qint64(m_random.bounded(quint64(m_count - i)));
    const qint64 chosen = at(j);
    m_swapped[j] = at(i);
    return chosen;
}

std::vector<qint64> pickDistinct(qint64 count, qint64 n, RandomSource& random) {
    checkData(n >= 0 && n <= count, "more drawn than candidates");
    DistinctPicker picker(count, random);
    std::vector<qint64> picked;
    picked.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        picked.push_back(picker.next());
    return picked;
}
