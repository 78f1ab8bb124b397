/*
 * Loads and saves the single publicSet row: the program's caption, the six supplier field and
 * property list labels, and the twelve project field labels with their remember flags. save and
 * saveProjectFields both go through store. store checks that the row exists, copies each project
 * field label into selCol's FieldMemo for that field, and writes one UPDATE built from fixed
 * column names with every value bound, all in one transaction. The single-label savers write one
 * column with no transaction; with no row, their subquery yields NULL and nothing matches.
 */
#include "PublicSettingsStore.h"

#include "DataCheck.h"
#include "Database.h"

#include <QStringList>

namespace PublicSettingsStore {

std::optional<PublicSettings> load(Database& db) {
    const RecordSet row = db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
    if (row.isEmpty())
        return std::nullopt;
    PublicSettings settings;
    settings.caption = row.text(0, QStringLiteral("Caption"));
    for (int n = 1; n <= 6; ++n) {
        settings.supplierFieldNames[size_t(n - 1)] = row.text(0, QStringLiteral("SupplierU%1Name").arg(n));
        // List names are trimmed on load, while the caption and field labels are kept as stored.
        settings.propertyListNames[size_t(n - 1)] = row.text(0, QStringLiteral("Pro%1Name").arg(n)).trimmed();
    }
    for (int n = 1; n <= 12; ++n) {
        settings.projectFieldNames[size_t(n - 1)] = row.text(0, QStringLiteral("P_Field%1").arg(n));
        const QString flag = QStringLiteral("P_Field%1_S").arg(n);
        // A NULL flag reads as false, as does 0; any other number reads as true.
        settings.projectFieldRemembers[size_t(n - 1)] = !row.isNull(0, flag) && row.integer(0, flag) != 0;
    }
    return settings;
}

namespace {

// Stores the row's columns named in `assignments` together with the project
// fields and their column captions, in one transaction.
bool store(Database& db, QStringList assignments, QVariantList values, const PublicSettings& settings) {
    Transaction transaction(db);
    // This check comes before the loop, so without a row nothing is written, selCol included.
    if (db.query(QStringLiteral("SELECT ID FROM publicSet LIMIT 1")).isEmpty())
        return false;
    for (int n = 1; n <= 12; ++n) {
        const QString label = settings.projectFieldNames[size_t(n - 1)];
        // Every selCol row with that field name gets the new caption, so each layout holding the
        // column shows it.
        db.execute(QStringLiteral("UPDATE selCol SET FieldMemo = ? WHERE FieldName = ?"),
                   {label, QStringLiteral("P_Field%1").arg(n)});
        // Project assignments are appended after whatever the caller passed; from
        // saveProjectFields the list starts empty, so only the 24 project columns are set.
        assignments << QStringLiteral("P_Field%1 = ?, P_Field%1_S = ?").arg(n);
        values << label << (settings.projectFieldRemembers[size_t(n - 1)] ? 1 : 0);
    }
    // The column names above are the program's own; every value is bound.
    db.execute(QStringLiteral("UPDATE publicSet SET ") + assignments.join(QStringLiteral(", ")), values);
    transaction.commit();
    return true;
}

} // namespace

bool save(Database& db, const PublicSettings& settings) {
    // The caption and six pairs give 13 placeholders before store adds 12 pairs, and values are
    // appended in the same order as their placeholders.
    QStringList assignments{QStringLiteral("Caption = ?")};
    QVariantList values{settings.caption};
    for (int n = 1; n <= 6; ++n) {
        assignments << QStringLiteral("SupplierU%1Name = ?, Pro%1Name = ?").arg(n);
        values << settings.supplierFieldNames[size_t(n - 1)] << settings.propertyListNames[size_t(n - 1)];
    }
    return store(db, assignments, values, settings);
}

bool saveProjectFields(Database& db, const PublicSettings& settings) {
    return store(db, {}, {}, settings);
}

namespace {

// `column` is one of the row's own label columns, made from a number 1 to 6.
void saveLabel(Database& db, const QString& column, const QString& name) {
    db.execute(QStringLiteral("UPDATE publicSet SET ") + column +
                   QStringLiteral(" = ? WHERE ID = (SELECT ID FROM publicSet LIMIT 1)"),
               {name});
}

} // namespace

void savePropertyListName(Database& db, int n, const QString& name) {
    // The check guards the column name built from n, the one part of the statement that is not
    // bound.
    checkData(n >= 1 && n <= 6, "a property list beyond the six");
    saveLabel(db, QStringLiteral("Pro%1Name").arg(n), name);
}

void saveSupplierFieldName(Database& db, int n, const QString& name) {
    checkData(n >= 1 && n <= 6, "a supplier field beyond the six");
    saveLabel(db, QStringLiteral("SupplierU%1Name").arg(n), name);
}

} // namespace PublicSettingsStore
