#pragma once

#include "AppState.h"
#include "TestDataFile.h"

#include <QStringList>

// The first column of what `sql` selects on the test's connection, as texts.
inline QStringList column(const QString& sql, const QVariantList& params = {}) {
    const RecordSet rows = TestDataFile::current().db().query(sql, params);
    QStringList result;
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.append(rows.value(row, 0).toString());
    return result;
}
