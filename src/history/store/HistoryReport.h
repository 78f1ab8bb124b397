#pragma once

#include "ReportOptions.h"

#include <QString>
#include <functional>

class Database;

class RecordSet;
class Worksheet;

// The report workbook of one project: its header, optionally its twelve custom
// fields, one row per drawn supplier in draw order with the chosen columns, the
// signature line and optionally the draw conditions and the memo, written into
// the worksheet "Dravolen" of the template Support/MOD/History.xltx and saved
// as History.xlsx in the temp folder. Errors are thrown as AppError.
class HistoryReport {
public:
    // Called after each supplier row: rows done so far, and the rows plus one.
    using Progress = std::function<void(qint64 value, qint64 maximum)>;

    HistoryReport(Database& db, QString prjNo, ReportOptions options);

    static QString templatePath();
    static QString outputPath();

    // Fills the template, stores the options and saves the workbook; returns its path.
    QString produce(const Progress& progress) const;
    // Fills the sheet from the project's stored rows.
    void fill(Worksheet& sheet, const Progress& progress) const;

private:
    // The rows of custom fields inserted above the supplier table: 0, 1 or 2.
    int writeCustomFields(Worksheet& sheet, const RecordSet& project) const;
    void writeSupplier(Worksheet& sheet, int row, qint64 number, const RecordSet& drawn, qint64 index) const;
    // The number of condition rows written.
    int writeConditions(Worksheet& sheet, int titleRow) const;
    void writeMemo(Worksheet& sheet, int titleRow, const RecordSet& project) const;

    Database& m_db;
    QString m_prjNo;
    ReportOptions m_options;
};
