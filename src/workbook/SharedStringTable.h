#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The shared texts of a workbook being read, held as UTF-8 one after the
// other, so that a large table costs little more than its own text.
class SharedStringTable {
public:
    void append(const QString& text);
    qint64 size() const { return qint64(m_ends.size()); }
    // `index` must lie within 0 and size() - 1.
    QString at(qint64 index) const;

private:
    QByteArray m_utf8;
    std::vector<qint64> m_ends; // where each text ends in m_utf8
};
