#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class SheetTable;

// Appends the suppliers of a filled import template to the register. Every
// row is checked first with the supplier editor's rules; when any row has a
// problem nothing is imported, otherwise all rows are appended in one
// transaction. Existing suppliers are never changed.
namespace SupplierImport {

struct Outcome {
    bool imported = false; // the rows were appended
    qint64 count = 0;      // how many suppliers were appended
    // What stopped the import, one line each, by row number where a row is at fault.
    QStringList problems;
};

// Called now and then with the share of the work done, 0 to 100.
using Progress = std::function<void(int percent)>;

// Reads the first worksheet of the workbook at `path`. A file that cannot be
// read gives one problem saying why. A failure of the data file is thrown as
// AppError after the transaction was rolled back.
Outcome importSuppliers(const QString& path, const Progress& progress = {});
// The same for a worksheet already read.
Outcome importTable(const SheetTable& table, const QString& fileName, const Progress& progress = {});

// The most problems listed; the rest are counted in one closing line.
constexpr int maxListedProblems = 1000;

} // namespace SupplierImport
