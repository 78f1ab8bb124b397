#pragma once

#include "AppState.h"
#include "ProgramState.h"

#include <QStringList>

// The first column of what `sql` selects on the program's connection, as texts.
inline QStringList column(const QString& sql, const QVariantList& params = {}) {
    const RecordSet rows = dbConn->query(sql, params);
    QStringList result;
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        result.append(rows.value(row, 0).toString());
    return result;
}
