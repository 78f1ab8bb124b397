#include "ProjectRowWriter.h"

#include "RecordSet.h"
#include "Worksheet.h"

void ProjectRowWriter::writeRow(Worksheet& sheet, int row, qint64 number, const RecordSet& records,
                                qint64 index) {
    auto text = [&](const char* column) { return records.text(index, QString::fromLatin1(column)); };
    sheet.setNumber(row, 1, double(number));
    // Every stored text stays text, also project numbers that look like numbers;
    // an empty one leaves the cell empty, a single blank is kept.
    sheet.setText(row, 2, text("prjNo"));
    sheet.setText(row, 3, text("Name"));
    sheet.setText(row, 4,
                  records.integer(index, QStringLiteral("Confirm")) != 0 ? QStringLiteral("是")
                                                                         : QStringLiteral("否"));
    sheet.setText(row, 5, text("Address"));
    sheet.setText(row, 6, text("pbTime"));
    sheet.setText(row, 7, text("userName"));
    sheet.setText(row, 8, text("rndTime"));
    for (int field = 1; field <= 12; ++field)
        sheet.setText(row, 8 + field, records.text(index, QStringLiteral("P_Field%1").arg(field)));
    sheet.setText(row, 21, text("Memo"));
}
