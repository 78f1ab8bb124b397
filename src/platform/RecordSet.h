#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

// Rows of one query held in memory. Columns are found by name without regard to
// letter case, as the program's queries name them in several spellings.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, std::vector<QVariantList> rows);

    qint64 rowCount() const { return static_cast<qint64>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const QStringList& columns() const { return m_columns; }

    // -1 when the query has no such column.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }

    // Throws AppError for an unknown column or a row out of range.
    QVariant value(qint64 row, const QString& column) const;
    QVariant value(qint64 row, int column) const;
    // Null reads as the empty text, as the program's text columns are never meant to be Null.
    QString text(qint64 row, const QString& column) const;
    qint64 integer(qint64 row, const QString& column) const;
    bool isNull(qint64 row, const QString& column) const;

private:
    QStringList m_columns;
    QHash<QString, int> m_indexByLowerName;
    std::vector<QVariantList> m_rows;
};
