#pragma once

#include <QString>

class ExportRecord;
class Worksheet;

// Writes the records of one exported list into its worksheet: the header
// cells the program fills, then one sheet row per record.
class ExportRowWriter {
public:
    virtual ~ExportRowWriter() = default;

    // The sheet row of the first record.
    virtual int firstRow() const = 0;
    // Once, before the first record.
    virtual void writeHeader(Worksheet& sheet) { (void)sheet; }
    // `record` into sheet row `row`; `number` counts from 1.
    virtual void writeRow(Worksheet& sheet, int row, qint64 number, const ExportRecord& record) = 0;
};
