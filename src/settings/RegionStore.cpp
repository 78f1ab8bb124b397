/*
 * Reads and changes the Province and City tables through the shared dbConn connection, and checks
 * the Supplier table before anything is removed. The read helpers turn rows into Region values in
 * sort order. The add, change and remove calls each run their checks and their write inside one
 * Transaction. They answer with an Outcome: Missing for a parent or row that is gone, Duplicate
 * for a name already used, InUse for a region a supplier refers to, and Done once committed.
 */
#include "RegionStore.h"

#include "AppState.h"

namespace RegionStore {

namespace {

std::vector<Region> read(const QString& sql) {
    std::vector<Region> result;
    const RecordSet rows = dbConn->query(sql);
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        Region region;
        region.id = rows.integer(row, QStringLiteral("ID"));
        region.name = rows.text(row, QStringLiteral("Name"));
        region.sort = rows.integer(row, QStringLiteral("Sort"));
        // Only the city query selects Province, so for a province the field keeps whatever Region
        // gives it by default.
        if (rows.columnIndex(QStringLiteral("Province")) >= 0)
            region.province = rows.integer(row, QStringLiteral("Province"));
        result.push_back(region);
    }
    return result;
}

qint64 proposedSort(const QString& sql) {
    const RecordSet row = dbConn->query(sql);
    // MAX over an empty table yields one NULL row, which makes the first proposed sort 1; a
    // highest sort of 5 proposes 6.
    if (row.isEmpty() || row.isNull(0, QStringLiteral("m")))
        return 1;
    return row.integer(0, QStringLiteral("m")) + 1;
}

bool exists(const QString& sql, const QVariantList& params) {
    // Only whether any row came back matters; the queries end in LIMIT 1 where more than one row
    // could match.
    return !dbConn->query(sql, params).isEmpty();
}

} // namespace

std::vector<Region> provinces() {
    // CAST keeps the order numeric even for a Sort stored as text by an older copy.
    return read(QStringLiteral("SELECT ID, Name, Sort FROM Province ORDER BY CAST(Sort AS INTEGER), ID"));
}

std::vector<Region> cities() {
    // Cities with Province 0 belong to no province and are not read.
    return read(QStringLiteral(
        "SELECT ID, Name, Sort, Province FROM City WHERE Province <> 0 ORDER BY CAST(Sort AS INTEGER), ID"));
}

qint64 proposedProvinceSort() {
    return proposedSort(QStringLiteral("SELECT MAX(CAST(Sort AS INTEGER)) AS m FROM Province"));
}

qint64 proposedCitySort() {
    return proposedSort(QStringLiteral("SELECT MAX(CAST(Sort AS INTEGER)) AS m FROM City"));
}

Outcome addProvince(const QString& name, qint64 sort, qint64* newId) {
    // Each return before commit() leaves the transaction uncommitted, so the duplicate check and
    // the insert stand or fall together.
    Transaction transaction(*dbConn);
    if (exists(QStringLiteral("SELECT ID FROM Province WHERE Name = ? LIMIT 1"), {name}))
        return Outcome::Duplicate;
    dbConn->execute(QStringLiteral("INSERT INTO Province (Name, Sort) VALUES (?, ?)"), {name, sort});
    // The new ID is read before the commit and given back only after the commit succeeds.
    const qint64 id = dbConn->lastInsertId();
    transaction.commit();
    if (newId)
        *newId = id;
    return Outcome::Done;
}

Outcome addCity(qint64 province, const QString& name, qint64 sort, qint64* newId) {
    Transaction transaction(*dbConn);
    // Checking the province inside the same transaction stops a city from being added under a
    // province removed meanwhile.
    if (!exists(QStringLiteral("SELECT ID FROM Province WHERE ID = ?"), {province}))
        return Outcome::Missing;
    // City names need only be unique within their province, so two provinces may each hold a city
    // of the same name.
    if (exists(QStringLiteral("SELECT ID FROM City WHERE Province = ? AND Name = ? LIMIT 1"),
               {province, name}))
        return Outcome::Duplicate;
    dbConn->execute(QStringLiteral("INSERT INTO City (Name, Province, Sort) VALUES (?, ?, ?)"),
                    {name, province, sort});
    const qint64 id = dbConn->lastInsertId();
    transaction.commit();
    if (newId)
        *newId = id;
    return Outcome::Done;
}

Outcome changeProvince(qint64 id, const QString& name, qint64 sort) {
    Transaction transaction(*dbConn);
    if (!exists(QStringLiteral("SELECT ID FROM Province WHERE ID = ?"), {id}))
        return Outcome::Missing;
    // ID <> ? lets a province keep its own name when only its sort changes.
    if (exists(QStringLiteral("SELECT ID FROM Province WHERE Name = ? AND ID <> ? LIMIT 1"), {name, id}))
        return Outcome::Duplicate;
    dbConn->execute(QStringLiteral("UPDATE Province SET Name = ?, Sort = ? WHERE ID = ?"), {name, sort, id});
    transaction.commit();
    return Outcome::Done;
}

Outcome changeCity(qint64 id, qint64 province, const QString& name, qint64 sort) {
    Transaction transaction(*dbConn);
    // A city that has been moved to another province or deleted counts as Missing.
    if (!exists(QStringLiteral("SELECT ID FROM City WHERE ID = ? AND Province = ?"), {id, province}))
        return Outcome::Missing;
    if (exists(QStringLiteral("SELECT ID FROM City WHERE Province = ? AND Name = ? AND ID <> ? LIMIT 1"),
               {province, name, id}))
        return Outcome::Duplicate;
    dbConn->execute(QStringLiteral("UPDATE City SET Name = ?, Sort = ? WHERE ID = ?"), {name, sort, id});
    transaction.commit();
    return Outcome::Done;
}

bool provinceInUse(qint64 id) {
    // A province is in use when a supplier names it directly or names any of its cities.
    return exists(QStringLiteral("SELECT ID FROM Supplier WHERE Province = ? OR City IN "
                                 "(SELECT ID FROM City WHERE Province = ?) LIMIT 1"),
                  {id, id});
}

bool cityInUse(qint64 id) {
    return exists(QStringLiteral("SELECT ID FROM Supplier WHERE City = ? LIMIT 1"), {id});
}

Outcome removeProvince(qint64 id) {
    Transaction transaction(*dbConn);
    if (provinceInUse(id))
        return Outcome::InUse;
    // Cities are deleted before their province, so none is left pointing at a removed province.
    dbConn->execute(QStringLiteral("DELETE FROM City WHERE Province = ?"), {id});
    dbConn->execute(QStringLiteral("DELETE FROM Province WHERE ID = ?"), {id});
    transaction.commit();
    return Outcome::Done;
}

Outcome removeCity(qint64 id, qint64 province) {
    Transaction transaction(*dbConn);
    if (cityInUse(id))
        return Outcome::InUse;
    // The province condition makes the delete do nothing when the city no longer belongs to that
    // province.
    dbConn->execute(QStringLiteral("DELETE FROM City WHERE ID = ? AND Province = ?"), {id, province});
    transaction.commit();
    return Outcome::Done;
}

} // namespace RegionStore
