/*
 * Keeps one TextColumn per column and a shared entry count. Each append adds one text to every
 * column, so an entry number stands for the same row in every column. Searching, compaction and
 * reserving room are passed on column by column.
 */
#include "TextColumns.h"

#include "AsciiCase.h"
#include "Database.h"

#include <algorithm>
#include <cstring>
#include <string>

TextColumns::TextColumns(int columns)
    : m_columns(size_t(columns)) {}

size_t TextColumns::bytes() const {
    size_t total = 0;
    for (const TextColumn& column : m_columns)
        total += column.bytes();
    return total;
}

size_t TextColumns::capacity() const {
    size_t total = 0;
    for (const TextColumn& column : m_columns)
        total += column.capacity();
    return total;
}

quint32 TextColumns::append(const RowView& row, int firstColumn) {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const auto [text, length] = row.utf8View(firstColumn + int(c));
        // The text ends at its first zero byte within `length`, as LIKE reads it; m_lowered is
        // reused as the scratch buffer for lowering.
        m_columns[c].appendLowering(std::string_view(text, strnlen(text, size_t(length))), m_lowered);
    }
    return m_entries++;
}

quint32 TextColumns::append(const TextColumns& other, quint32 from, quint32 to) {
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_columns[c].append(other.m_columns[c], from, to);
    const quint32 first = m_entries;
    m_entries += to - from;
    return first;
}

void TextColumns::reserveLike(size_t entries, size_t maxBytes) {
    const size_t held = bytes();
    // Without entries or bytes there is nothing to scale from, and asking for no more entries than
    // are held needs no room.
    if (m_entries == 0 || entries <= m_entries || held == 0)
        return;
    // The smaller ratio wins: 1000 entries in 50000 bytes, asked for 4000 entries with maxBytes
    // 100000, scale by min(4, 2) = 2.
    const double scale = std::min(double(entries) / m_entries, double(maxBytes) / double(held));
    for (TextColumn& column : m_columns)
        column.reserveLike(scale);
}

void TextColumns::releaseSpareRoom() {
    for (TextColumn& column : m_columns)
        column.releaseSpareRoom();
}

std::vector<quint32> TextColumns::compact(const std::vector<char>& kept) {
    // Dropped entries also map to 0; only the numbers of kept entries mean anything.
    std::vector<quint32> renumbered(m_entries, 0);
    quint32 next = 0;
    for (quint32 entry = 0; entry < m_entries; ++entry) {
        if (kept[entry])
            renumbered[entry] = next++;
    }
    for (TextColumn& column : m_columns)
        column.compact(kept);
    m_entries = next;
    return renumbered;
}

void TextColumns::markContaining(int column, std::string_view word, std::vector<quint64>& found) const {
    // Lowered here because the texts were lowered as they were stored.
    std::string lowered(word);
    AsciiCase::lower(lowered.data(), lowered.data() + lowered.size());
    m_columns[size_t(column)].markContaining(lowered, found);
}

std::vector<quint64> TextColumns::noneFound() const {
    return std::vector<quint64>((size_t(m_entries) + 63) / 64, 0);
}
