#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// A box takes no more than the column it is saved into holds (DataFileBounds::mostTyped),
// so that what the office types is never refused for its length on saving.
namespace ColumnLimit {

void limit(QLineEdit* box, const QString& table, const QString& column);
// An editable combo box: its line.
void limit(QComboBox* box, const QString& table, const QString& column);
} // namespace ColumnLimit
