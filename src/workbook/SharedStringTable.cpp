#include "SharedStringTable.h"

void SharedStringTable::append(const QString& text) {
    m_utf8 += text.toUtf8();
    m_ends.push_back(m_utf8.size());
}

QString SharedStringTable::at(qint64 index) const {
    const qint64 start = index == 0 ? 0 : m_ends[size_t(index - 1)];
    return QString::fromUtf8(m_utf8.constData() + start, m_ends[size_t(index)] - start);
}
