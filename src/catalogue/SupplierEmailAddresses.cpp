#include "SupplierEmailAddresses.h"

#include "AppError.h"
#include "AppState.h"
#include "Database.h"

namespace SupplierEmailAddresses {

Lists collect(Database& db, const QString& sql, const QVariantList& params,
              const std::function<void(qint64 done, qint64 total)>& progress) {
    if (sql.trimmed().isEmpty())
        throw AppError(QStringLiteral("当前没有供应商列表，请先查询供应商。"), programTitle, -1);
    const RecordSet rows = db.query(sql, params);
    const qint64 total = rows.rowCount();
    if (progress)
        progress(0, total);
    Lists lists;
    for (qint64 row = 0; row < total; ++row) {
        if (progress && (row % 64 == 0 || row + 1 == total))
            progress(row + 1, total);
        const QString name = rows.text(row, QStringLiteral("Name"));
        const QString email = rows.text(row, QStringLiteral("Email"));
        if (email.trimmed().isEmpty()) {
            lists.names += name + QLatin1Char(';');
        } else {
            lists.addresses += name + QLatin1Char('<') + email + QStringLiteral(">;");
            lists.bareAddresses += email + QLatin1Char(';');
        }
    }
    return lists;
}

} // namespace SupplierEmailAddresses
