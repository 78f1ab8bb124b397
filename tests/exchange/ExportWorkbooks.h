#pragma once

#include "CellRange.h"
#include "TestDataFile.h"
#include "Worksheet.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// What the export tests share: the workbook templates in the program folder, an
// export that runs to its end, and the cells of a written sheet checked against a list.

// The export's templates copied into the program folder of `data`.
inline void copyExportTemplates(const TestDataFile& data) {
    QVERIFY(QDir().mkpath(data.supportFolder() + QStringLiteral("MOD")));
    for (const char* name : {"Supplier", "Project", "Log"}) {
        const QString file = QStringLiteral("MOD/%1.xltx").arg(QLatin1String(name));
        QVERIFY(
            QFile::copy(QStringLiteral(TENVORA_SUPPORT_BUILD_DIR "/") + file, data.supportFolder() + file));
    }
}

// The progress of an export that is never stopped.
inline bool alwaysGoOn(qint64, qint64) {
    return true;
}

inline const QColor kGrey(0x80, 0x80, 0x80);

// "B3=text" a text cell, "E3#5" a number cell, "C3=" an empty cell, "B3~" grey font.
inline void checkCells(const Worksheet& sheet, const QStringList& cells) {
    for (const QString& expected : cells) {
        const qsizetype at = expected.indexOf(QRegularExpression(QStringLiteral("[=#~]")));
        int row = 0;
        int column = 0;
        QVERIFY2(CellRange::parseCell(QStringView(expected).left(at), &row, &column), qPrintable(expected));
        const QChar kind = expected.at(at);
        const QString value = expected.mid(at + 1);
        if (kind == u'~') {
            QVERIFY2(sheet.format(row, column).fontColor == kGrey, qPrintable(expected));
        } else if (kind == u'#') {
            QVERIFY2(!sheet.isText(row, column), qPrintable(expected));
            QCOMPARE(sheet.text(row, column), value);
        } else if (value.isEmpty()) {
            QVERIFY2(!sheet.value(row, column).isValid(), qPrintable(expected));
        } else {
            QVERIFY2(sheet.isText(row, column), qPrintable(expected));
            QCOMPARE(sheet.text(row, column), value);
        }
    }
}
