#include "RegisterNames.h"

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <new>

namespace {

quint64 hashOf(std::string_view text) {
    return quint64(std::hash<std::string_view>{}(text));
}

} // namespace

void RegisterNames::add(const QString& name) {
    const QByteArray text = name.toUtf8();
    // Offsets are 32 bits: the gate's bounds keep a register's names far below 4 GB,
    // and more would be more memory than an import may take.
    if (m_bytes.size() + size_t(text.size()) > 0xFFFFFFFFu)
        throw std::bad_alloc();
    const std::string_view bytes(text.constData(), size_t(text.size()));
    m_entries.push_back({hashOf(bytes), quint32(m_bytes.size()), quint32(bytes.size())});
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void RegisterNames::seal() {
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
}

bool RegisterNames::contains(const QString& name) const {
    const QByteArray text = name.toUtf8();
    const std::string_view bytes(text.constData(), size_t(text.size()));
    const quint64 hash = hashOf(bytes);
    auto entry = std::lower_bound(m_entries.begin(), m_entries.end(), hash,
                                  [](const Entry& held, quint64 key) { return held.hash < key; });
    for (; entry != m_entries.end() && entry->hash == hash; ++entry) {
        if (textOf(*entry) == bytes)
            return true;
    }
    return false;
}
