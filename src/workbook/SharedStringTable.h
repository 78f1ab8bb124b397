#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

// The shared texts of a workbook being read, held as UTF-8 one after the
// other, so that a large table costs little more than its own text. A long
// text that many cells refer to is decoded once and then shared, never once
// per cell, as long as the texts kept decoded stay within a budget; a text
// too long for a cell is held only as that fact.
class SharedStringTable {
public:
    void append(const QString& text);
    void appendTooLong();
    // Room for `texts` texts of `bytes` UTF-8 bytes together, as far as either is known (> 0).
    void reserve(qint64 texts, qint64 bytes);
    qint64 size() const { return qint64(m_ends.size()); }
    // `index` must lie within 0 and size() - 1; a text too long reads as empty.
    QString at(qint64 index) const;
    bool isTooLong(qint64 index) const;

private:
    QByteArray m_utf8;
    std::vector<qint64> m_ends;               // where each text ends in m_utf8
    std::vector<qint64> m_tooLong;            // the indexes of texts too long, in ascending order
    mutable QHash<qint64, QString> m_decoded; // the longer texts once read
    mutable qint64 m_decodedCharacters = 0;   // of them all
};
