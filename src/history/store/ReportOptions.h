#pragma once

#include <QString>
#include <QStringList>
#include <array>

class Database;

// The project report's options, one set for the whole office, kept in the
// publicSet row: the supplier field of each of the report columns D to I and
// what else the report includes.
struct ReportOptions {
    static constexpr int columnCount = 6;
    static constexpr int fieldCount = 16;

    std::array<int, columnCount> columns = {0, 1, 3, 4, 5, 7}; // positions in the field table
    bool includeNotConfirmed = true;
    bool includeMemo = false;
    bool includeCondition = true;
    bool include12Fields = false;
    QString signContent;
    QStringList customLabels; // publicSet.SupplierU1Name … U6Name, read only

    // The Supplier column of a position in the field table.
    static QString fieldColumn(int position);
    // The sixteen entries the column lists offer, the last six being `customLabels`.
    QStringList fieldEntries() const;

    // Reads the publicSet row; throws AppError when it is missing or a column
    // position is outside the field table.
    static ReportOptions read(Database& db);
    // Writes the options back in one update; nothing when the row is gone.
    void store(Database& db) const;
};
