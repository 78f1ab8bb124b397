#pragma once

#include "ExportRowWriter.h"

// The operation log workbook: 6 columns per entry from row 2.
class LogRowWriter : public ExportRowWriter {
public:
    int firstRow() const override { return 2; }
    void writeRow(Worksheet& sheet, int row, qint64 number, const ExportRecord& record) override;
};
