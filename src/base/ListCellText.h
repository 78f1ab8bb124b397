#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string_view>

class RowView;

// A stored value as a list shows it: Null blank, a floating-point value with up
// to 15 significant digits and no trailing zeros, anything else as its text.
QString listCellText(const QVariant& value);
// A floating-point value as listCellText() writes it.
QString realListCellText(double value);

// The same text as UTF-8, read in place from column `column` of `row`: valid
// until the row's next column is read or `scratch` changes.
std::string_view listCellUtf8(const RowView& row, int column, QByteArray& scratch);

// The value as QVariant::toString() writes it, Null blank, as UTF-8 in place.
std::string_view storedTextUtf8(const RowView& row, int column, QByteArray& scratch);

// `text` without the blanks at either end that QString::trimmed() removes.
std::string_view trimmedUtf8(std::string_view text, QByteArray& scratch);
