/*
 * Splits the IDs into slices of kIdsPerRead, binds each slice after a copy of leading, and builds
 * the statement by putting one mark per ID into %1. The statement for a full slice is built once
 * and kept; only a shorter last slice gets its own.
 */
#include "RowsById.h"

#include "Database.h"

#include <algorithm>

namespace {

// IDs bound per statement.
constexpr size_t kIdsPerRead = 500;

} // namespace

void forEachRowOfIds(Database& db, const QString& select, const qint64* ids, size_t count,
                     const std::function<void(const RowView& row)>& visit, const QVariantList& leading) {
    QString fullSlice;
    // Adapts visit to the bool-returning form forEachRowView takes, answering true for each row.
    const auto each = [&visit](const RowView& row) {
        visit(row);
        return true;
    };
    for (size_t start = 0; start < count; start += kIdsPerRead) {
        // 1203 IDs run as slices of 500, 500 and 203; no IDs run no statement.
        const size_t slice = std::min(kIdsPerRead, count - start);
        QVariantList params = leading;
        params.reserve(leading.size() + qsizetype(slice));
        for (size_t i = start; i < start + slice; ++i)
            params << ids[i];
        if (slice == kIdsPerRead && !fullSlice.isEmpty()) {
            db.forEachRowView(fullSlice, params, each);
            continue;
        }
        QString marks = QStringLiteral("?,").repeated(qsizetype(slice));
        marks.chop(1);
        const QString sql = select.arg(marks);
        if (slice == kIdsPerRead)
            fullSlice = sql;
        db.forEachRowView(sql, params, each);
    }
}
