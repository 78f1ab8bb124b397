#pragma once

#include <QString>
#include <array>
#include <optional>

class Database;

// The single publicSet row as the settings window edits it.
struct PublicSettings {
    QString caption;
    std::array<QString, 6> supplierFieldNames; // SupplierU1Name..SupplierU6Name
    std::array<QString, 6> propertyListNames;  // Pro1Name..Pro6Name
    std::array<QString, 12> projectFieldNames; // P_Field1..P_Field12
    std::array<bool, 12> projectFieldRemembers{};
};

namespace PublicSettingsStore {

// Empty when the data file holds no publicSet row.
std::optional<PublicSettings> load(Database& db);
// Stores the row and the project fields' column captions in every user's
// layouts, all in one transaction. False when the row is missing (nothing written).
bool save(Database& db, const PublicSettings& settings);
// Stores only the project fields' labels and flags (with their column captions),
// leaving the title, the supplier labels and the list names as they are.
bool saveProjectFields(Database& db, const PublicSettings& settings);
// One label of the supplier editor, n 1 to 6: the name of property list n
// (Pro<n>Name) or of custom field n (SupplierU<n>Name). Nothing is written
// when the row is missing.
void savePropertyListName(Database& db, int n, const QString& name);
void saveSupplierFieldName(Database& db, int n, const QString& name);

} // namespace PublicSettingsStore
