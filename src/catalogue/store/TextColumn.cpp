/*
 * Holds one column's texts in one of two forms. In the coded form each distinct text is held once,
 * found through an open-addressed hash table, and each entry holds a code for it; in the plain
 * form the texts lie back to back. append starts coded and switches to plain when codes run out or
 * cost too much. Searches run markTextsContaining over m_texts and, when coded, carry the hits
 * from the distinct texts over to the entries.
 */
#include "TextColumn.h"

#include "AsciiCase.h"
#include "TextsContaining.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

namespace {

// Entries a column takes before its form is judged: the first texts of a column
// say little about how often its texts repeat.
constexpr quint32 kEntriesBeforeJudging = 1024;

// Shrinks only when the spare room passes a quarter of what is held plus 4096 bytes: with 40000
// bytes held, 15000 spare shrinks (over 14096), while 12000 spare keeps its room.
template <typename Store> void shrinkWhenSpare(Store& store) {
    const size_t held = store.size() * sizeof(store[0]);
    if ((store.capacity() - store.size()) * sizeof(store[0]) > held / 4 + 4096)
        store.shrink_to_fit();
}

bool isSet(const std::vector<quint64>& bits, size_t n) {
    return (bits[n / 64] >> (n % 64)) & 1;
}

} // namespace

// Unlike bytes(), counts the starts and hash slots, since they are part of what the coded form
// costs next to m_plainBytes.
size_t TextColumn::codedBytes() const {
    return m_texts.size() + m_narrowCodes.size() + m_wideCodes.size() * sizeof(quint16) +
           (m_starts.size() + m_slots.size()) * sizeof(quint32);
}

size_t TextColumn::bytes() const {
    return m_texts.size() + m_narrowCodes.size() + m_wideCodes.size() * sizeof(quint16);
}

size_t TextColumn::capacity() const {
    return m_texts.capacity() + m_narrowCodes.capacity() + m_wideCodes.capacity() * sizeof(quint16) +
           (m_starts.capacity() + m_slots.capacity()) * sizeof(quint32);
}

// The end is one before the next start, or the final zero of m_texts for the last code, so the
// view leaves out the terminating zero.
std::string_view TextColumn::distinctText(quint32 code) const {
    const size_t start = m_starts[code];
    const size_t end = code + 1 < m_starts.size() ? m_starts[code + 1] - 1 : m_texts.size() - 1;
    return std::string_view(m_texts.data() + start, end - start);
}

// `slots` is a power of two, so masking the hash picks a slot; each code is reinserted by linear
// probing as code + 1.
void TextColumn::rehash(size_t slots) {
    m_slots.assign(slots, 0);
    const size_t mask = slots - 1;
    for (quint32 code = 0; code < m_starts.size(); ++code) {
        size_t slot = std::hash<std::string_view>{}(distinctText(code)) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = code + 1;
    }
}

quint32 TextColumn::codeFor(std::string_view text) {
    if (m_lastCode < m_starts.size() && distinctText(m_lastCode) == text)
        return m_lastCode;
    if (m_slots.empty())
        rehash(16);
    const size_t mask = m_slots.size() - 1;
    size_t slot = std::hash<std::string_view>{}(text)&mask;
    // Probing ends at a free slot; the table is never more than half taken, so one always exists.
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        if (distinctText(m_slots[slot] - 1) == text) {
            m_lastCode = m_slots[slot] - 1;
            return m_lastCode;
        }
    }
    const quint32 code = quint32(m_starts.size());
    // On either limit nothing is added; the second keeps every start within a quint32.
    if (code >= kMaxDistinct || m_texts.size() + text.size() + 1 >= UINT_MAX)
        return kMaxDistinct;
    m_starts.push_back(quint32(m_texts.size()));
    m_texts.append(text);
    m_texts.push_back('\0');
    // At most half the slots taken, so that a lookup seldom probes far.
    if (m_starts.size() * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    else
        m_slots[slot] = code + 1;
    m_lastCode = code;
    return code;
}

void TextColumn::addCode(quint32 code) {
    // Byte codes are copied into two-byte codes once, and the byte store is freed.
    if (!m_wide && code > 0xff) {
        // The codes widen once, keeping the room reserved for them.
        m_wideCodes.reserve(m_narrowCodes.capacity());
        m_wideCodes.assign(m_narrowCodes.begin(), m_narrowCodes.end());
        std::vector<quint8>().swap(m_narrowCodes);
        m_wide = true;
    }
    if (m_wide)
        m_wideCodes.push_back(quint16(code));
    else
        m_narrowCodes.push_back(quint8(code));
}

// Rebuilds the texts entry by entry from their codes: codes 0,1,0 over "a" and "bb" give
// "a\0bb\0a\0".
void TextColumn::becomePlain() {
    std::string plain;
    plain.reserve(m_plainBytes);
    for (quint32 entry = 0; entry < m_entries; ++entry) {
        plain.append(distinctText(codeOf(entry)));
        plain.push_back('\0');
    }
    m_texts.swap(plain);
    std::vector<quint8>().swap(m_narrowCodes);
    std::vector<quint16>().swap(m_wideCodes);
    std::vector<quint32>().swap(m_starts);
    std::vector<quint32>().swap(m_slots);
    m_wide = false;
    m_coded = false;
}

void TextColumn::append(std::string_view text) {
    // Counted as if plain, the text plus its zero byte, whatever form holds it.
    m_plainBytes += text.size() + 1;
    if (m_coded) {
        const quint32 code = codeFor(text);
        if (code < kMaxDistinct) {
            addCode(code);
            ++m_entries;
            // Codes that cost well over the texts themselves: the texts repeat too seldom.
            if (m_entries >= kEntriesBeforeJudging && codedBytes() > m_plainBytes + m_plainBytes / 8)
                becomePlain();
            return;
        }
        // No code left: the entries so far turn plain, and this text is appended plain below.
        becomePlain();
    }
    m_texts.append(text);
    m_texts.push_back('\0');
    ++m_entries;
}

void TextColumn::appendLowering(std::string_view text, std::string& scratch) {
    if (!m_coded) {
        // Lowered where it lands, without a copy.
        const size_t start = m_texts.size();
        m_texts.append(text);
        AsciiCase::lower(m_texts.data() + start, m_texts.data() + m_texts.size());
        m_texts.push_back('\0');
        m_plainBytes += text.size() + 1;
        ++m_entries;
        return;
    }
    // A coded column must look the lowered text up, so it is lowered in scratch first.
    scratch.assign(text);
    AsciiCase::lower(scratch.data(), scratch.data() + scratch.size());
    append(scratch);
}

void TextColumn::append(const TextColumn& other, quint32 from, quint32 to) {
    // A coded source is read by codes; a plain one has no index, so the texts before `from` are
    // skipped by their zero bytes.
    if (other.m_coded) {
        for (quint32 entry = from; entry < to; ++entry)
            append(other.distinctText(other.codeOf(entry)));
        return;
    }
    const char* at = other.m_texts.data();
    for (quint32 entry = 0; entry < from; ++entry)
        at += std::strlen(at) + 1;
    for (quint32 entry = from; entry < to; ++entry) {
        const std::string_view text(at);
        append(text);
        at += text.size() + 1;
    }
}

// Grows only the store that grows per entry in the current form: scale 1.5 over 2000 byte codes
// reserves 3000.
void TextColumn::reserveLike(double scale) {
    if (m_coded && m_wide)
        m_wideCodes.reserve(size_t(double(m_wideCodes.size()) * scale));
    else if (m_coded)
        m_narrowCodes.reserve(size_t(double(m_narrowCodes.size()) * scale));
    else
        m_texts.reserve(size_t(double(m_texts.size()) * scale));
}

void TextColumn::releaseSpareRoom() {
    shrinkWhenSpare(m_texts);
    shrinkWhenSpare(m_narrowCodes);
    shrinkWhenSpare(m_wideCodes);
    shrinkWhenSpare(m_starts);
}

void TextColumn::compact(const std::vector<char>& kept) {
    if (m_coded) {
        // Read anew from the entries kept, so that texts no entry uses any more go too.
        TextColumn fresh;
        for (quint32 entry = 0; entry < m_entries; ++entry) {
            if (kept[entry])
                fresh.append(distinctText(codeOf(entry)));
        }
        *this = std::move(fresh);
        return;
    }
    // Runs of kept entries lie back to back: copied whole, into a store of their size.
    std::vector<std::pair<size_t, size_t>> runs;
    size_t keptBytes = 0;
    size_t at = 0;
    quint32 keptEntries = 0;
    for (quint32 entry = 0; entry < m_entries; ++entry) {
        // Texts "ab","c","de" with flags 1,0,1 give runs [0,3) and [5,8), 6 bytes kept.
        const size_t end = at + std::strlen(m_texts.data() + at) + 1;
        if (kept[entry]) {
            if (!runs.empty() && runs.back().second == at)
                runs.back().second = end;
            else
                runs.emplace_back(at, end);
            keptBytes += end - at;
            ++keptEntries;
        }
        at = end;
    }
    std::string compacted;
    compacted.reserve(keptBytes);
    for (const auto& [start, end] : runs)
        compacted.append(m_texts, start, end - start);
    m_texts.swap(compacted);
    m_entries = keptEntries;
    m_plainBytes = m_texts.size();
}

// Sets an entry's bit when the bit of its code is set among the distinct texts found.
template <typename Code>
void TextColumn::markCoded(const std::vector<Code>& codes, const std::vector<quint64>& distinct,
                           std::vector<quint64>& found) const {
    for (quint32 entry = 0; entry < m_entries; ++entry) {
        if (isSet(distinct, codes[entry]))
            found[entry / 64] |= quint64(1) << (entry % 64);
    }
}

void TextColumn::markContaining(std::string_view word, std::vector<quint64>& found) const {
    if (!m_coded) {
        markTextsContaining(m_texts, word, found);
        return;
    }
    // markTextsContaining numbers texts in m_texts order, which is code order here, so bit n
    // stands for code n.
    std::vector<quint64> distinct((m_starts.size() + 63) / 64, 0);
    markTextsContaining(m_texts, word, distinct);
    // No distinct text holds the word, so the pass over every entry's code is skipped.
    if (std::all_of(distinct.begin(), distinct.end(), [](quint64 bits) { return bits == 0; }))
        return;
    if (m_wide)
        markCoded(m_wideCodes, distinct, found);
    else
        markCoded(m_narrowCodes, distinct, found);
}
