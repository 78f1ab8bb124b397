#include "LogRowWriter.h"

#include "ExportRecord.h"
#include "Worksheet.h"

void LogRowWriter::writeRow(Worksheet& sheet, int row, qint64 number, const ExportRecord& record) {
    sheet.setNumber(row, 1, double(number));
    sheet.setNumber(row, 2, double(record.integer("ID")));
    const qint64 type = record.integer("theType");
    sheet.setText(row, 3,
                  type == 2   ? QStringLiteral("警告")
                  : type == 3 ? QStringLiteral("错误")
                              : QStringLiteral("消息"));
    sheet.setText(row, 4, record.text("theTime"));
    sheet.setText(row, 5, record.text("userName"));
    // The whole event text, kept as text: an old login entry "1" stays "1"
    // and a text beginning with "=" is no formula.
    sheet.setText(row, 6, record.text("Event"));
}
