#pragma once

#include "ExportRowWriter.h"

#include <QHash>
#include <array>

class Database;

// The supplier list workbook: 49 columns per supplier from row 3, ids shown as
// the names they refer to, paused suppliers in grey, and the office's labels of
// the custom fields and property lists above their columns.
class SupplierRowWriter : public ExportRowWriter {
public:
    // Reads the lookup tables once, so a long list costs no query per cell.
    explicit SupplierRowWriter(Database& db);

    int firstRow() const override { return 3; }
    void writeHeader(Worksheet& sheet) override;
    void writeRow(Worksheet& sheet, int row, qint64 number, const ExportRecord& record) override;

private:
    using Names = QHash<qint64, QString>;
    static Names readNames(Database& db, const QString& table);

    Database& m_db;
    Names m_bigClass;
    Names m_smallClass;
    Names m_province;
    Names m_city;
    Names m_moneyType;
    std::array<Names, 6> m_properties;
};
