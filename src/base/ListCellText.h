#pragma once

#include <QString>
#include <QVariant>

// A stored value as a list shows it: Null blank, a floating-point value with up
// to 15 significant digits and no trailing zeros, anything else as its text.
QString listCellText(const QVariant& value);
