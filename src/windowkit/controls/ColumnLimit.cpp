/*
 * Caps how many characters a text box takes at the bound DataFileBounds::mostTyped gives for a
 * table's column; a combo box is capped through its line edit.
 */
#include "ColumnLimit.h"

#include "DataFileBounds.h"

#include <QComboBox>
#include <QLineEdit>

namespace ColumnLimit {

void limit(QLineEdit* box, const QString& table, const QString& column) {
    box->setMaxLength(DataFileBounds::mostTyped(table, column));
}

void limit(QComboBox* box, const QString& table, const QString& column) {
    // A combo box that is not editable has no line edit, so it gets no cap.
    if (QLineEdit* line = box->lineEdit())
        limit(line, table, column);
}

} // namespace ColumnLimit
