#include "SupplierProjects.h"

#include "Database.h"

namespace SupplierProjects {

QList<Project> ofSupplier(Database& db, qint64 supplierId) {
    const RecordSet rows = db.query(
        QStringLiteral("SELECT * FROM Project WHERE prjNo IN (SELECT Project FROM P_S WHERE Supplier = ?) "
                       "ORDER BY rndTime DESC"),
        {supplierId});
    QList<Project> projects;
    projects.reserve(rows.rowCount());
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        projects.append({rows.text(row, QStringLiteral("prjNo")), rows.text(row, QStringLiteral("Name")),
                         rows.integer(row, QStringLiteral("Confirm")) != 0,
                         rows.text(row, QStringLiteral("Address")), rows.text(row, QStringLiteral("pbTime")),
                         rows.text(row, QStringLiteral("userName")),
                         rows.text(row, QStringLiteral("rndTime"))});
    }
    return projects;
}

} // namespace SupplierProjects
