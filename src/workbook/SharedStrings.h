#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

// The workbook's shared string table. Entries of the template keep their index
// and, when formatted, their runs; texts written by the program are added once
// each and referenced from their cells, which marks those cells as text.
class SharedStrings {
public:
    // Reads the table of the template; throws AppError.
    void load(const QByteArray& xml, const QString& partName);

    int count() const { return int(m_texts.size()); }
    bool isEmpty() const { return m_texts.empty(); }
    // The entry's text without its formatting; empty when there is no such entry.
    QString text(int index) const;
    // The entry holding exactly `text`, added when there is none.
    int indexOf(const QString& text);

    QByteArray toXml() const;

private:
    std::vector<QString> m_texts;
    // The template's formatted entries as written; empty for plain ones.
    std::vector<QString> m_richXml;
    QHash<QString, int> m_plainIndex;
};
