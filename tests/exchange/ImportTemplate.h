#pragma once

#include "AppState.h"
#include "TestDataFile.h"
#include "Workbook.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The import's blank template, and copies of it filled with suppliers.

inline const QString kTemplate = QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/MOD/InData.xlsx");

inline qint64 supplierCount() {
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT count(*) AS n FROM Supplier"))
        .integer(0, "n");
}

// The blank template filled with rows of "title=value|title=value"; an empty text is an empty row,
// a value "#n" the number n.
inline QString fillTemplate(const QString& folder, const QStringList& rows) {
    Workbook workbook = Workbook::open(kTemplate);
    Worksheet& sheet = workbook.worksheet(workbook.sheetNames().first());
    QHash<QString, int> columns;
    for (int c = 1; !sheet.text(1, c).isEmpty(); ++c)
        columns.insert(sheet.text(1, c), c);
    for (int r = 0; r < rows.size(); ++r) {
        for (const QString& pair : rows[r].split(u'|', Qt::SkipEmptyParts)) {
            const QString title = pair.section(u'=', 0, 0);
            const QString value = pair.section(u'=', 1);
            if (!columns.contains(title))
                qFatal("no column %s", qPrintable(title));
            if (value.startsWith(u'#'))
                sheet.setNumber(r + 2, columns.value(title), value.mid(1).toDouble());
            else
                sheet.setText(r + 2, columns.value(title), value);
        }
    }
    const QString path = folder + QStringLiteral("/filled.xlsx");
    workbook.saveAs(path);
    return path;
}
