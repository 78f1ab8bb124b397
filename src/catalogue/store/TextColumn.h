#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

// The texts of one column, one per entry, each ended by a zero byte, held in the
// cheaper of two forms. While the column repeats a few distinct texts (a kind of
// company, a custom field left empty or filled from a short list) each distinct
// text is held once and every entry holds a one- or two-byte code for it; a
// "contains" test then searches the distinct texts only. Once the codes would
// cost more than the texts themselves (texts mostly unique) or there are too many
// distinct texts for two bytes, the texts are held back to back, entry by entry.
class TextColumn {
public:
    quint32 entryCount() const { return m_entries; }
    // The bytes the texts take as held, their codes included (the lookup of a
    // coded column's distinct texts, a few bytes for each, aside).
    size_t bytes() const;
    size_t capacity() const;

    // Appends one entry's text, which holds no zero byte.
    void append(std::string_view text);
    // The same for a text whose ASCII letters are still to be put in lower case,
    // `scratch` a buffer to do it in.
    void appendLowering(std::string_view text, std::string& scratch);
    // Appends the texts of entries [from, to) of `other`.
    void append(const TextColumn& other, quint32 from, quint32 to);
    // Makes room for `scale` times the entries held so far, as they are held.
    void reserveLike(double scale);
    // Gives back room reserved well beyond what is held.
    void releaseSpareRoom();
    // Keeps only the entries whose `kept` flag is set, in their order.
    void compact(const std::vector<char>& kept);

    // Sets bit n of `found` for each entry n whose text contains `word` (lower
    // case, no zero byte).
    void markContaining(std::string_view word, std::vector<quint64>& found) const;

private:
    static constexpr quint32 kMaxDistinct = 65536;

    size_t codedBytes() const;
    quint32 codeOf(quint32 entry) const { return m_wide ? m_wideCodes[entry] : m_narrowCodes[entry]; }
    template <typename Code>
    void markCoded(const std::vector<Code>& codes, const std::vector<quint64>& distinct,
                   std::vector<quint64>& found) const;
    // The code of `text`, added when new; kMaxDistinct when there is no room for it.
    quint32 codeFor(std::string_view text);
    void addCode(quint32 code);
    void rehash(size_t slots);
    // Holds the texts back to back from now on.
    void becomePlain();
    std::string_view distinctText(quint32 code) const;

    // Coded: each distinct text once, in code order; plain: every entry's text.
    std::string m_texts;
    bool m_coded = true;
    // Coded: the entries' codes, one byte each while 256 texts or fewer are known, two bytes after.
    std::vector<quint8> m_narrowCodes;
    std::vector<quint16> m_wideCodes;
    bool m_wide = false;
    // Coded: where each distinct text starts in m_texts, and a table from a text's
    // hash to its code + 1 (0: a free slot), open addressing over a power of two.
    std::vector<quint32> m_starts;
    std::vector<quint32> m_slots;
    // The code of the text appended last: neighbouring rows often hold the same text.
    quint32 m_lastCode = kMaxDistinct;
    // The bytes the texts would take back to back, for choosing the form.
    size_t m_plainBytes = 0;
    quint32 m_entries = 0;
};
