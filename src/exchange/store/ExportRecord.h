#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <unordered_map>

class ExportRows;

// The record an export writes, read from its query's copy in memory: columns found
// by name without regard to case, as the program's queries spell them in several
// ways. Column names must be string literals: each is looked up once per query. One
// record reads rows of one query.
class ExportRecord {
public:
    // Row `row` of `rows`, which outlive the record's use.
    void setStoredRow(const ExportRows& rows, qint64 row);

    // Each throws AppError for a column the query does not have.
    QVariant value(const char* column) const;
    // Null reads as the empty text.
    QString text(const char* column) const;
    qint64 integer(const char* column) const;

private:
    int index(const char* column) const;

    void learnColumns(const QStringList& names);

    const ExportRows* m_rows = nullptr;
    qint64 m_storedRow = 0;
    bool m_columnsKnown = false;
    QHash<QString, int> m_indexByLowerName;
    mutable std::unordered_map<const char*, int> m_indexByLiteral;
};
