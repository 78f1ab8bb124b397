#pragma once

#include "ExportRowWriter.h"

class Database;

// The project list workbook: 21 columns per project from row 2.
class ProjectRowWriter : public ExportRowWriter {
public:
    explicit ProjectRowWriter(Database& db)
        : m_db(db) {}

    int firstRow() const override { return 2; }
    // The custom field columns take the office's own names for the fields.
    void writeHeader(Worksheet& sheet) override;
    void writeRow(Worksheet& sheet, int row, qint64 number, const ExportRecord& record) override;

private:
    Database& m_db;
};
