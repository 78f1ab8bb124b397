/*
 * Keeps one string per text column that holds each entry's text, lowercased for ASCII and ended by
 * a NUL, so entry i is the i-th text of its column and is reached by walking NULs from the start.
 * Entries come from database rows or as a range of another store. compact drops entries and
 * renumbers the rest, and m_entries and m_bytes follow every change. Word searches mark hits in a
 * bit set of one quint64 per 64 entries, sized as noneFound sizes it.
 */
#include "TextColumns.h"

#include "AsciiCase.h"
#include "Database.h"
#include "TextsContaining.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the text after `count` texts from `at` starts.
size_t skipTexts(const std::string& column, size_t at, quint32 count) {
    // Each step moves just past the next NUL, and a count of zero returns at unchanged. For
    // "ab\0c\0", at 0 with count 2 goes to 3 and then to 5.
    for (; count > 0; --count)
        at = size_t(static_cast<const char*>(std::memchr(column.data() + at, '\0', column.size() - at)) -
                    column.data()) +
             1;
    return at;
}

} // namespace

TextColumns::TextColumns(int columns)
    : m_columns(size_t(columns)) {}

// Counts allocated room, spare bytes included, not the bytes in use that m_bytes tracks.
size_t TextColumns::capacity() const {
    size_t total = 0;
    for (const std::string& column : m_columns)
        total += column.capacity();
    return total;
}

quint32 TextColumns::append(const RowView& row, int firstColumn) {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const auto [text, length] = row.utf8View(firstColumn + int(c));
        std::string& column = m_columns[c];
        const size_t start = column.size();
        // strnlen stops at a NUL inside the text, because a second NUL would read as an extra
        // entry and shift every later one.
        column.append(text, strnlen(text, size_t(length)));
        AsciiCase::lower(column.data() + start, column.data() + column.size());
        column.push_back('\0');
        m_bytes += column.size() - start;
    }
    return m_entries++;
}

// Copies entries from..to (to excluded) of other, which are already lowered and terminated, as one
// byte range per column; other needs at least this store's column count. Going from 2 to 5 skips
// two texts, copies three and returns the old entry count.
quint32 TextColumns::append(const TextColumns& other, quint32 from, quint32 to) {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const std::string& source = other.m_columns[c];
        const size_t start = skipTexts(source, 0, from);
        const size_t length = skipTexts(source, start, to - from) - start;
        m_columns[c].append(source, start, length);
        m_bytes += length;
    }
    const quint32 first = m_entries;
    m_entries += to - from;
    return first;
}

void TextColumns::reserveLike(size_t entries, size_t maxBytes) {
    if (m_entries == 0 || entries <= m_entries || m_bytes == 0)
        return;
    // The smaller ratio wins: 100 entries in 10000 bytes, asked for 400 entries within 20000
    // bytes, give min(4, 2) = 2, so each column reserves twice its size.
    const double scale = std::min(double(entries) / m_entries, double(maxBytes) / double(m_bytes));
    for (std::string& column : m_columns)
        column.reserve(size_t(double(column.size()) * scale));
}

void TextColumns::releaseSpareRoom() {
    for (std::string& column : m_columns) {
        // Shrinks only when spare room passes a quarter of the size plus 4096. With size 40000 and
        // capacity 60000 the spare is 20000 > 14096, so the column shrinks.
        if (column.capacity() - column.size() > column.size() / 4 + 4096)
            column.shrink_to_fit();
    }
}

std::vector<quint32> TextColumns::compact(const std::vector<char>& kept) {
    // kept needs an element per entry. A dropped entry keeps 0 here, the same value as the first
    // kept one, so callers tell the two apart through kept.
    std::vector<quint32> renumbered(m_entries, 0);
    quint32 next = 0;
    for (quint32 entry = 0; entry < m_entries; ++entry) {
        if (kept[entry])
            renumbered[entry] = next++;
    }
    m_bytes = 0;
    for (std::string& column : m_columns) {
        // Runs of kept entries lie back to back: copied whole, into a store of their size.
        std::vector<std::pair<size_t, size_t>> runs;
        size_t keptBytes = 0;
        size_t at = 0;
        for (quint32 entry = 0; entry < m_entries; ++entry) {
            const size_t end = skipTexts(column, at, 1);
            if (kept[entry]) {
                if (!runs.empty() && runs.back().second == at)
                    runs.back().second = end;
                else
                    runs.emplace_back(at, end);
                keptBytes += end - at;
            }
            at = end;
        }
        std::string compacted;
        compacted.reserve(keptBytes);
        for (const auto& [start, end] : runs)
            compacted.append(column, start, end - start);
        column.swap(compacted);
        m_bytes += column.size();
    }
    m_entries = next;
    return renumbered;
}

// Lowers the word with the same ASCII folding the stored texts got, so ASCII letters match
// regardless of case.
void TextColumns::markContaining(int column, std::string_view word, std::vector<quint64>& found) const {
    std::string lowered(word);
    AsciiCase::lower(lowered.data(), lowered.data() + lowered.size());
    markTextsContaining(m_columns[size_t(column)], lowered, found);
}

std::vector<quint64> TextColumns::noneFound() const {
    return std::vector<quint64>((size_t(m_entries) + 63) / 64, 0);
}
