#include "SharedStringTable.h"

#include <algorithm>

namespace {

// Shorter texts cost less to decode again than to keep decoded.
constexpr qint64 minDecodedKept = 256;
// The most characters kept decoded, 16 MB: texts past it are decoded at each use,
// so that many long texts cost their UTF-8 once, not their decoded form as well.
constexpr qint64 maxDecodedKept = 8 * 1024 * 1024;

} // namespace

void SharedStringTable::append(const QString& text) {
    m_utf8 += text.toUtf8();
    m_ends.push_back(m_utf8.size());
}

void SharedStringTable::reserve(qint64 texts, qint64 bytes) {
    // Room not yet written to costs no memory: only what the texts fill is held.
    if (texts > 0)
        m_ends.reserve(size_t(texts));
    if (bytes > 0)
        m_utf8.reserve(bytes);
}

void SharedStringTable::appendTooLong() {
    m_tooLong.push_back(size());
    m_ends.push_back(m_utf8.size());
}

bool SharedStringTable::isTooLong(qint64 index) const {
    return std::binary_search(m_tooLong.begin(), m_tooLong.end(), index);
}

QString SharedStringTable::at(qint64 index) const {
    const qint64 start = index == 0 ? 0 : m_ends[size_t(index - 1)];
    const qint64 length = m_ends[size_t(index)] - start;
    if (length < minDecodedKept)
        return QString::fromUtf8(m_utf8.constData() + start, length);
    const auto found = m_decoded.constFind(index);
    if (found != m_decoded.constEnd())
        return *found;
    QString text = QString::fromUtf8(m_utf8.constData() + start, length);
    if (m_decodedCharacters + text.size() <= maxDecodedKept) {
        m_decodedCharacters += text.size();
        m_decoded.insert(index, text);
    }
    return text;
}
