#include "ProjectRowWriter.h"

#include "Database.h"
#include "ExportRecord.h"
#include "RecordSet.h"
#include "Worksheet.h"

namespace {

constexpr int kFirstFieldColumn = 9;
const char* const kFieldColumns[] = {"P_Field1", "P_Field2",  "P_Field3",  "P_Field4",
                                     "P_Field5", "P_Field6",  "P_Field7",  "P_Field8",
                                     "P_Field9", "P_Field10", "P_Field11", "P_Field12"};

} // namespace

void ProjectRowWriter::writeHeader(Worksheet& sheet) {
    const RecordSet settings = m_db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
    if (settings.isEmpty())
        return;
    for (int field = 1; field <= 12; ++field) {
        // A field without a name keeps the template's title.
        const QString label = settings.text(0, QStringLiteral("P_Field%1").arg(field)).trimmed();
        if (!label.isEmpty())
            sheet.setText(1, kFirstFieldColumn - 1 + field, label);
    }
}

void ProjectRowWriter::writeRow(Worksheet& sheet, int row, qint64 number, const ExportRecord& record) {
    auto text = [&](const char* column) { return record.text(column); };
    sheet.setNumber(row, 1, double(number));
    // Every stored text stays text, also project numbers that look like numbers;
    // an empty one leaves the cell empty, a single blank is kept.
    sheet.setText(row, 2, text("prjNo"));
    sheet.setText(row, 3, text("Name"));
    sheet.setText(row, 4, record.integer("Confirm") != 0 ? QStringLiteral("是") : QStringLiteral("否"));
    sheet.setText(row, 5, text("Address"));
    sheet.setText(row, 6, text("pbTime"));
    sheet.setText(row, 7, text("userName"));
    sheet.setText(row, 8, text("rndTime"));
    for (int field = 1; field <= 12; ++field)
        sheet.setText(row, kFirstFieldColumn - 1 + field, text(kFieldColumns[field - 1]));
    sheet.setText(row, 21, text("Memo"));
}
