#pragma once

#include <QString>
#include <vector>

class Database;

// The provinces and their cities from which a supplier's region is chosen.
namespace RegionStore {

struct Region {
    qint64 id = 0;
    QString name;
    qint64 sort = 0;
    qint64 province = 0; // cities only
};

// Both in ascending display order (numerically), then by ID.
std::vector<Region> provinces(Database& db);
// Cities of every province; those whose Province is 0 are left out.
std::vector<Region> cities(Database& db);
// The cities of one province in display order; none for province 0.
std::vector<Region> citiesOf(Database& db, qint64 province);
// The greatest order plus 1, or 1 without rows.
qint64 proposedProvinceSort(Database& db);
qint64 proposedCitySort(Database& db);

enum class Outcome { Done, Duplicate, Missing, InUse };

// Each checks the names and rows it depends on in its own transaction. A new
// row's ID comes back through `newId`.
Outcome addProvince(Database& db, const QString& name, qint64 sort, qint64* newId);
Outcome addCity(Database& db, qint64 province, const QString& name, qint64 sort, qint64* newId);
Outcome changeProvince(Database& db, qint64 id, const QString& name, qint64 sort);
Outcome changeCity(Database& db, qint64 id, qint64 province, const QString& name, qint64 sort);

// Whether any supplier names the province, or one of its cities as its city.
bool provinceInUse(Database& db, qint64 id);
bool cityInUse(Database& db, qint64 id);
// Removes a province with all its cities, or one city, unless in use.
Outcome removeProvince(Database& db, qint64 id);
Outcome removeCity(Database& db, qint64 id, qint64 province);

} // namespace RegionStore
