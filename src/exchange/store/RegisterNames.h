#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <string_view>
#include <vector>

// The names of the suppliers already registered, for the import's check of
// duplicates: each name's UTF-8 bytes behind their length, back to back in
// blocks of 1 MB, found through a sorted table of their hashes. Nothing grows by
// doubling: the blocks are filled one after the other, and the table is gathered
// in parts and put together once, at its exact size. A register of a million
// names takes little more than the names' own bytes and 8 bytes a name.
class RegisterNames {
public:
    RegisterNames();
    ~RegisterNames();
    RegisterNames(const RegisterNames&) = delete;
    RegisterNames& operator=(const RegisterNames&) = delete;

    void add(const QString& name);
    // Sorts what was added; called once, before the first contains().
    void seal();
    bool contains(const QString& name) const;
    qsizetype size() const { return m_count; }
    // The bytes held, blocks and table; for tests and measurements.
    qint64 bytesHeld() const;

private:
    struct Entry {
        quint32 hash;
        // The block's number in the high bits, the name's place within the block in the low ones.
        quint32 place;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };

    std::string_view textAt(quint32 place) const;

    std::vector<Block> m_blocks;
    // Entries as they are added, in parts of a fixed size, until seal() joins them.
    std::vector<std::vector<Entry>> m_parts;
    std::vector<Entry> m_sorted;
    qsizetype m_count = 0;
};
