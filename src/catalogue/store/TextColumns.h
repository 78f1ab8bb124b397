#pragma once

#include "TextColumn.h"

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

class RowView;

// Typed texts of many rows held column by column (see TextColumn), so that a
// "contains" test is one pass over one column. An entry is one row's texts as they were read, the n-th text
// of every column; a row read again gets a new entry, and the old one stays unused until compact() drops it.
// Texts are held up to their first zero byte, as LIKE reads them, with ASCII letters in lower case, as the
// search compares them.
class TextColumns {
public:
    explicit TextColumns(int columns = 0);

    quint32 entryCount() const { return m_entries; }
    // The bytes the texts take as held, and the memory reserved for them.
    size_t bytes() const;
    size_t capacity() const;

    // Appends the texts in the row's columns from `firstColumn` on; its entry number.
    quint32 append(const RowView& row, int firstColumn);
    // Appends the entries [from, to) of `other`, which has as many columns; the
    // number of the first.
    quint32 append(const TextColumns& other, quint32 from, quint32 to);
    // Makes room for `entries` entries in all, each column taking as much per
    // entry as it does so far, so that a long load copies its texts only once;
    // no more than `maxBytes` in all.
    void reserveLike(size_t entries, size_t maxBytes);
    // Gives back the room that a column reserved well beyond its texts.
    void releaseSpareRoom();
    // Keeps only the entries whose `kept` flag is set, in their order; the new
    // number of every entry kept, by its old number.
    std::vector<quint32> compact(const std::vector<char>& kept);

    // Sets bit n of `found` (see markTextsContaining) for each entry whose text in
    // `column` contains `word` (UTF-8 without zero bytes; ASCII letters without case).
    void markContaining(int column, std::string_view word, std::vector<quint64>& found) const;
    // A set of bits large enough for every entry, none set.
    std::vector<quint64> noneFound() const;

private:
    std::vector<TextColumn> m_columns;
    std::string m_lowered; // where a text read is put in lower case
    quint32 m_entries = 0;
};
