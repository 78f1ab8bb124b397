/*
 * Keeps a query's rows with a lower-cased map from name to index, through which every lookup by
 * name goes. All by-name readers end in value(row, int), which checks the row and then the column
 * before reading.
 */
#include "RecordSet.h"

#include "AppError.h"

RecordSet::RecordSet(QStringList columns, std::vector<QVariantList> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows)) {
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns.at(i).toLower();
        // With names equal but for case, the first wins: columns ID and id both resolve to 0.
        if (!m_indexByLowerName.contains(key))
            m_indexByLowerName.insert(key, i);
    }
}

int RecordSet::columnIndex(const QString& name) const {
    return m_indexByLowerName.value(name.toLower(), -1);
}

QVariant RecordSet::value(qint64 row, const QString& column) const {
    const int index = columnIndex(column);
    if (index < 0)
        throw AppError(QStringLiteral("查询结果中没有列 %1").arg(column), QStringLiteral("RecordSet"), -1);
    return value(row, index);
}

QVariant RecordSet::value(qint64 row, int column) const {
    if (row < 0 || row >= rowCount())
        throw AppError(QStringLiteral("记录位置超出范围（%1）").arg(row), QStringLiteral("RecordSet"), -2);
    const QVariantList& values = m_rows[static_cast<size_t>(row)];
    if (column < 0 || column >= values.size())
        throw AppError(QStringLiteral("列位置超出范围（%1）").arg(column), QStringLiteral("RecordSet"), -1);
    return values.at(column);
}

QString RecordSet::text(qint64 row, const QString& column) const {
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

qint64 RecordSet::integer(qint64 row, const QString& column) const {
    // Null, and text that is not a number, read as 0.
    return value(row, column).toLongLong();
}

bool RecordSet::isNull(qint64 row, const QString& column) const {
    return value(row, column).isNull();
}
