#pragma once

#include <QString>
#include <QtGlobal>
#include <string_view>
#include <vector>

// The names of the suppliers already registered, for the import's check of
// duplicates: each name's UTF-8 bytes back to back, found through a sorted table
// of their hashes. A register of a million names takes about a third of the
// memory a set of strings would.
class RegisterNames {
public:
    void add(const QString& name);
    // Sorts what was added; called once, before the first contains().
    void seal();
    bool contains(const QString& name) const;
    qsizetype size() const { return qsizetype(m_entries.size()); }

private:
    struct Entry {
        quint64 hash;
        quint32 offset;
        quint32 length;
    };
    std::string_view textOf(const Entry& entry) const {
        return {m_bytes.data() + entry.offset, entry.length};
    }

    std::vector<char> m_bytes;
    std::vector<Entry> m_entries;
};
