#include "ExportRecord.h"

#include "AppError.h"
#include "Database.h"

void ExportRecord::setRow(const RowView& row) {
    if (m_row == nullptr) {
        for (int column = row.columnCount() - 1; column >= 0; --column)
            m_indexByLowerName.insert(row.columnName(column).toLower(), column); // the first of a name wins
    }
    m_row = &row;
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
    return m_row->value(index(column));
}

QString ExportRecord::text(const char* column) const {
    const int at = index(column);
    if (m_row->isNull(at))
        return QString();
    // A number reads as its value's text; a text straight from the engine's UTF-8.
    if (m_row->isReal(at))
        return m_row->value(at).toString();
    const auto [utf8, length] = m_row->utf8View(at);
    return QString::fromUtf8(utf8, length);
}

qint64 ExportRecord::integer(const char* column) const {
    return m_row->value(index(column)).toLongLong();
}
