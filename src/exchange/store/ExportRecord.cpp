#include "ExportRecord.h"

#include "AppError.h"
#include "Database.h"
#include "ExportRows.h"

void ExportRecord::learnColumns(const QStringList& names) {
    if (m_columnsKnown)
        return;
    m_columnsKnown = true;
    for (qsizetype column = names.size() - 1; column >= 0; --column)
        m_indexByLowerName.insert(names.at(column).toLower(), int(column)); // the first of a name wins
}

void ExportRecord::setRow(const RowView& row) {
    if (!m_columnsKnown) {
        QStringList names;
        for (int column = 0; column < row.columnCount(); ++column)
            names << row.columnName(column);
        learnColumns(names);
    }
    m_row = &row;
    m_rows = nullptr;
}

void ExportRecord::setStoredRow(const ExportRows& rows, qint64 row) {
    learnColumns(rows.columnNames());
    m_rows = &rows;
    m_storedRow = row;
    m_row = nullptr;
}

int ExportRecord::index(const char* column) const {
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
    if (m_rows)
        return m_rows->value(m_storedRow, index(column));
    return m_row->value(index(column));
}

QString ExportRecord::text(const char* column) const {
    const int at = index(column);
    if (m_rows)
        return m_rows->text(m_storedRow, at);
    if (m_row->isNull(at))
        return QString();
    // A number reads as its value's text; a text straight from the engine's UTF-8.
    if (m_row->isReal(at))
        return m_row->value(at).toString();
    const auto [utf8, length] = m_row->utf8View(at);
    return QString::fromUtf8(utf8, length);
}

qint64 ExportRecord::integer(const char* column) const {
    return value(column).toLongLong();
}
