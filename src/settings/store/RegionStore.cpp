/*
 * Keeps the Province and City tables from which a supplier's region is chosen. It lists them in
 * display order, proposes the next sort number, and adds, changes and removes rows. Each writing
 * call opens a transaction, runs its existence and duplicate checks, and returns an Outcome before
 * the commit when a check fails, so a refusal writes nothing. City names must be unique within
 * their province, and province names across the whole table. Removal is refused while any supplier
 * refers to the province, one of its cities, or the city.
 */
#include "RegionStore.h"

#include "DataFileRoom.h"
#include "Database.h"

namespace RegionStore {

namespace {

// Shared reader for both tables. Province is read only when the query selects it, so provinces
// come back with province 0.
std::vector<Region> read(Database& db, const QString& sql, const QVariantList& params = {}) {
    std::vector<Region> result;
    const RecordSet rows = db.query(sql, params);
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        Region region;
        region.id = rows.integer(row, QStringLiteral("ID"));
        region.name = rows.text(row, QStringLiteral("Name"));
        region.sort = rows.integer(row, QStringLiteral("Sort"));
        if (rows.columnIndex(QStringLiteral("Province")) >= 0)
            region.province = rows.integer(row, QStringLiteral("Province"));
        result.push_back(region);
    }
    return result;
}

qint64 proposedSort(Database& db, const QString& sql) {
    const RecordSet row = db.query(sql);
    // MAX over no rows gives one NULL row, so an empty table proposes 1; with sorts 1, 5 and 3 the
    // proposal is 6.
    if (row.isEmpty() || row.isNull(0, QStringLiteral("m")))
        return 1;
    return row.integer(0, QStringLiteral("m")) + 1;
}

bool exists(Database& db, const QString& sql, const QVariantList& params) {
    return !db.query(sql, params).isEmpty();
}

} // namespace

std::vector<Region> provinces(Database& db) {
    // CAST keeps the order numeric even for a Sort stored as text by an older copy.
    return read(db, QStringLiteral("SELECT ID, Name, Sort FROM Province ORDER BY CAST(Sort AS INTEGER), ID"));
}

std::vector<Region> cities(Database& db) {
    // Province <> 0 leaves out cities tied to no province.
    return read(db, QStringLiteral("SELECT ID, Name, Sort, Province FROM City WHERE Province <> 0 ORDER BY "
                                   "CAST(Sort AS INTEGER), ID"));
}

std::vector<Region> citiesOf(Database& db, qint64 province) {
    return read(
        db,
        QStringLiteral("SELECT ID, Name, Sort, Province FROM City WHERE Province = ? AND Province <> 0 "
                       "ORDER BY Sort ASC, ID ASC"),
        {province});
}

qint64 proposedProvinceSort(Database& db) {
    return proposedSort(db, QStringLiteral("SELECT MAX(CAST(Sort AS INTEGER)) AS m FROM Province"));
}

qint64 proposedCitySort(Database& db) {
    return proposedSort(db, QStringLiteral("SELECT MAX(CAST(Sort AS INTEGER)) AS m FROM City"));
}

Outcome addProvince(Database& db, const QString& name, qint64 sort, qint64* newId) {
    Transaction transaction(db);
    if (exists(db, QStringLiteral("SELECT ID FROM Province WHERE Name = ? LIMIT 1"), {name}))
        return Outcome::Duplicate;
    DataFileRoom::makeRoomSure(db, QStringLiteral("Province"));
    db.execute(QStringLiteral("INSERT INTO Province (Name, Sort) VALUES (?, ?)"), {name, sort});
    // The ID is read straight after the INSERT and before the commit, so it is this row's; newId
    // is set only on Done.
    const qint64 id = db.lastInsertId();
    transaction.commit();
    if (newId)
        *newId = id;
    return Outcome::Done;
}

Outcome addCity(Database& db, qint64 province, const QString& name, qint64 sort, qint64* newId) {
    Transaction transaction(db);
    // A missing province is reported before the duplicate check, so no city is added under a
    // province that is not there.
    if (!exists(db, QStringLiteral("SELECT ID FROM Province WHERE ID = ?"), {province}))
        return Outcome::Missing;
    if (exists(db, QStringLiteral("SELECT ID FROM City WHERE Province = ? AND Name = ? LIMIT 1"),
               {province, name}))
        return Outcome::Duplicate;
    DataFileRoom::makeRoomSure(db, QStringLiteral("City"));
    db.execute(QStringLiteral("INSERT INTO City (Name, Province, Sort) VALUES (?, ?, ?)"),
               {name, province, sort});
    const qint64 id = db.lastInsertId();
    transaction.commit();
    if (newId)
        *newId = id;
    return Outcome::Done;
}

Outcome changeProvince(Database& db, qint64 id, const QString& name, qint64 sort) {
    Transaction transaction(db);
    if (!exists(db, QStringLiteral("SELECT ID FROM Province WHERE ID = ?"), {id}))
        return Outcome::Missing;
    if (exists(db, QStringLiteral("SELECT ID FROM Province WHERE Name = ? AND ID <> ? LIMIT 1"), {name, id}))
        return Outcome::Duplicate;
    db.execute(QStringLiteral("UPDATE Province SET Name = ?, Sort = ? WHERE ID = ?"), {name, sort, id});
    transaction.commit();
    return Outcome::Done;
}

Outcome changeCity(Database& db, qint64 id, qint64 province, const QString& name, qint64 sort) {
    Transaction transaction(db);
    // Both ID and Province must match, so a city passed with another province counts as Missing;
    // the UPDATE never moves a city to another province.
    if (!exists(db, QStringLiteral("SELECT ID FROM City WHERE ID = ? AND Province = ?"), {id, province}))
        return Outcome::Missing;
    if (exists(db, QStringLiteral("SELECT ID FROM City WHERE Province = ? AND Name = ? AND ID <> ? LIMIT 1"),
               {province, name, id}))
        return Outcome::Duplicate;
    db.execute(QStringLiteral("UPDATE City SET Name = ?, Sort = ? WHERE ID = ?"), {name, sort, id});
    transaction.commit();
    return Outcome::Done;
}

bool provinceInUse(Database& db, qint64 id) {
    return exists(db,
                  QStringLiteral("SELECT ID FROM Supplier WHERE Province = ? OR City IN "
                                 "(SELECT ID FROM City WHERE Province = ?) LIMIT 1"),
                  {id, id});
}

bool cityInUse(Database& db, qint64 id) {
    return exists(db, QStringLiteral("SELECT ID FROM Supplier WHERE City = ? LIMIT 1"), {id});
}

Outcome removeProvince(Database& db, qint64 id) {
    Transaction transaction(db);
    if (provinceInUse(db, id))
        return Outcome::InUse;
    // The province's cities are deleted with it in the same transaction; the in-use check already
    // covered them.
    db.execute(QStringLiteral("DELETE FROM City WHERE Province = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM Province WHERE ID = ?"), {id});
    transaction.commit();
    return Outcome::Done;
}

Outcome removeCity(Database& db, qint64 id, qint64 province) {
    Transaction transaction(db);
    if (cityInUse(db, id))
        return Outcome::InUse;
    // Done is returned whether or not a row matched the ID and province.
    db.execute(QStringLiteral("DELETE FROM City WHERE ID = ? AND Province = ?"), {id, province});
    transaction.commit();
    return Outcome::Done;
}

} // namespace RegionStore
