/*
 * Finds columns of an ExportRows copy by name, ignoring case, and reads the current row's values
 * through those positions. Positions are learned once, from the first rows set, and each literal's
 * position is cached after its first lookup.
 */
#include "ExportRecord.h"

#include "AppError.h"
#include "ExportRows.h"

void ExportRecord::learnColumns(const QStringList& names) {
    // Later setStoredRow calls reuse the names learned first, so every rows object given must
    // share the first query's columns.
    if (m_columnsKnown)
        return;
    m_columnsKnown = true;
    // Walks backwards so an earlier column overwrites a later one of the same name: with "Id" and
    // "ID", index 0 is kept.
    for (qsizetype column = names.size() - 1; column >= 0; --column)
        m_indexByLowerName.insert(names.at(column).toLower(), int(column)); // the first of a name wins
}

void ExportRecord::setStoredRow(const ExportRows& rows, qint64 row) {
    learnColumns(rows.columnNames());
    m_rows = &rows;
    m_storedRow = row;
}

int ExportRecord::index(const char* column) const {
    // Keyed by the literal's address, not its text; a miss falls back to the lowercase lookup and
    // stores the result.
    const auto known = m_indexByLiteral.find(column);
    if (known != m_indexByLiteral.end())
        return known->second;
    const int found = m_indexByLowerName.value(QString::fromLatin1(column).toLower(), -1);
    if (found < 0)
        throw AppError(QStringLiteral("查询结果中没有列 %1").arg(QLatin1String(column)),
                       QStringLiteral("RecordSet"), -1);
    m_indexByLiteral.emplace(column, found);
    return found;
}

QVariant ExportRecord::value(const char* column) const {
    return m_rows->value(m_storedRow, index(column));
}

QString ExportRecord::text(const char* column) const {
    return m_rows->text(m_storedRow, index(column));
}

qint64 ExportRecord::integer(const char* column) const {
    return value(column).toLongLong();
}
