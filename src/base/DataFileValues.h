#pragma once

#include "DataFileBounds.h"

#include <QString>
#include <vector>

class ColumnView;
class Database;

// How the program stores each value of its tables, as the gate takes a file and as
// every commit is held: the stored type, NULL only where allowed, numbers and IDs in
// the program's range, texts in valid UTF-8 within their column's bound.
namespace DataFileValues {

enum class Kind { Integer, Real, Text };

struct Column {
    QString name;
    Kind kind = Kind::Text;
    bool notNull = false;
    bool id = false; // the table's INTEGER PRIMARY KEY: the row's ID
    bool neverNegative = false;
    qint64 highest = DataFileBounds::kHighestNumber;
    DataFileBounds::TextBound text;
    QString label;
};

// The columns of `table` (one of the program's own), in the order SELECT * gives them.
std::vector<Column> columnsOf(const Database& db, const QString& table);
// What is wrong with `value` in `column` ("供应商名称超过60个字"); empty when nothing is.
QString faultOf(const QString& table, const Column& column, const ColumnView& value);

} // namespace DataFileValues
