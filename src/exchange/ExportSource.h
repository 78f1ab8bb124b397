#pragma once

#include <QString>
#include <QVariantList>

// The rows an export writes: a fixed query in the workbook's order with its bound values.
struct ExportSource {
    QString sql;
    QVariantList values;
};
