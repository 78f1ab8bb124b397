#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

class Database;

// The e-mail address lists of a list of suppliers, as frmEmailAddress shows them.
namespace SupplierEmailAddresses {

// Entries all end with ";" and follow the rows' order.
struct Lists {
    QString addresses;     // Name<Email>; for each supplier with an address
    QString bareAddresses; // Email; for each supplier with an address
    QString names;         // Name; for each supplier without one
};

// Reads the rows of `sql` (a query on Supplier with its bound values) and
// builds the lists. A blank address counts as none; addresses go in as stored.
// `progress` is told (0, rows) once the rows are read, then now and then the
// rows done so far, the last row included. Throws AppError, also when `sql` is blank.
Lists collect(Database& db, const QString& sql, const QVariantList& params,
              const std::function<void(qint64 done, qint64 total)>& progress = {});

} // namespace SupplierEmailAddresses
