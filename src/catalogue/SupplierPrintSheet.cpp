#include "SupplierPrintSheet.h"

#include "Session.h"

#include "AppState.h"
#include "DateTimeText.h"
#include "Desktop.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "SupplierSheetStore.h"
#include "Workbook.h"

#include <QFileInfo>

namespace SupplierPrintSheet {

namespace {

const QString kLocation = QStringLiteral("主窗体--打印供应商信息");

struct TextCell {
    int row;
    int column;
    const char* field;
};

// The cells that receive a column of the supplier's row unchanged, as text.
const TextCell kTextCells[] = {
    {2, 2, "Name"},
    {2, 8, "Code"},
    {5, 2, "copProperty"},
    {6, 2, "ZhuCeHao"},
    {6, 8, "taxNo"},
    {7, 2, "Bank"},
    {7, 4, "bankAccount"},
    {7, 8, "copoPerson"},
    {8, 2, "copoPersonDuty"},
    {8, 4, "Chairman"},
    {8, 8, "Zip"},
    {9, 2, "Address"},
    {9, 8, "Tel1"},
    {10, 2, "Http"},
    {10, 8, "Fax1"},
    {11, 2, "contactPerson"},
    {11, 4, "contactPersonDuty"},
    {11, 8, "Tel2"},
    {12, 2, "Mobile"},
    {12, 4, "Email"},
    {12, 8, "Fax2"},
};

// Where the six custom fields and six property lists go: label column, value column.
const int kPairRow[6] = {0, 0, 0, 1, 1, 1};
const int kLabelColumn[6] = {1, 3, 7, 1, 3, 7};
const int kValueColumn[6] = {2, 4, 8, 2, 4, 8};

QString field(const char* name) {
    return QString::fromLatin1(name);
}

// A text column as stored; Null empties the cell.
void writeText(Worksheet& sheet, int row, int column, const RecordSet& supplier, const QString& name) {
    const QVariant value = supplier.value(0, name);
    if (value.isNull())
        sheet.clearValue(row, column);
    else
        sheet.setText(row, column, value.toString());
}

void writeLookUp(Database& db, Worksheet& sheet, int row, int column, const QString& table,
                 const QVariant& id) {
    if (const std::optional<QString> name = SupplierSheetStore::referenceName(db, table, id))
        sheet.setText(row, column, *name);
}

void fillSheet(Database& db, Worksheet& sheet, const RecordSet& supplier, const QStringList& propertyTitles,
               const QStringList& fieldLabels) {
    const auto value = [&supplier](const char* name) { return supplier.value(0, field(name)); };

    for (const TextCell& cell : kTextCells)
        writeText(sheet, cell.row, cell.column, supplier, field(cell.field));

    if (value("ID").isNull())
        sheet.clearValue(2, 6);
    else
        sheet.setNumber(2, 6, value("ID").toDouble());
    sheet.setText(
        3, 2, value("Enabled").toLongLong() != 0 ? QStringLiteral("正常状态") : QStringLiteral("暂停状态"));
    writeLookUp(db, sheet, 3, 4, QStringLiteral("BigClass"), value("bigClass"));
    writeLookUp(db, sheet, 3, 8, QStringLiteral("SmallClass"), value("smallClass"));
    writeLookUp(db, sheet, 4, 2, QStringLiteral("Province"), value("Province"));
    writeLookUp(db, sheet, 4, 4, QStringLiteral("City"), value("City"));
    if (!value("Star").isNull())
        sheet.setText(4, 8,
                      QString(int(qBound(qint64(0), value("Star").toLongLong(), qint64(100))), QChar(u'★')));

    const QString founded = supplier.text(0, QStringLiteral("foundDate"));
    if (!founded.isEmpty()) {
        const QDateTime date = dateTimeFromText(founded);
        sheet.setText(5, 4, date.isValid() ? dateText(date.date()) : founded);
    }
    sheet.setText(5, 8,
                  supplier.text(0, QStringLiteral("selNum")) + QStringLiteral(" / ") +
                      supplier.text(0, QStringLiteral("absentNum")));

    // Registered capital: the amount, then its currency after "万 ".
    if (!value("Money").isNull())
        sheet.setNumber(6, 4, value("Money").toDouble());
    if (const std::optional<QString> currency =
            SupplierSheetStore::referenceName(db, QStringLiteral("moneyType"), value("moneyType")))
        sheet.setText(6, 4, sheet.text(6, 4) + QStringLiteral("万 ") + *currency);

    for (int i = 0; i < 6; ++i) {
        const int fieldRow = 13 + kPairRow[i];
        sheet.setText(fieldRow, kLabelColumn[i], fieldLabels[i]);
        writeText(sheet, fieldRow, kValueColumn[i], supplier, QStringLiteral("U%1").arg(i + 1));
    }
    for (int i = 0; i < 6; ++i) {
        const int propertyRow = 15 + kPairRow[i];
        sheet.setText(propertyRow, kLabelColumn[i], propertyTitles[i]);
        const QVariant id = supplier.value(0, QStringLiteral("Pro%1").arg(i + 1));
        if (!id.isNull() && id.toLongLong() != 0)
            writeLookUp(db, sheet, propertyRow, kValueColumn[i], QStringLiteral("Pro%1").arg(i + 1), id);
    }

    writeText(sheet, 18, 1, supplier, QStringLiteral("Introduce"));
    writeText(sheet, 20, 1, supplier, QStringLiteral("Bound"));
    writeText(sheet, 22, 1, supplier, QStringLiteral("Memo"));
}

void print(Database& db, qint64 supplierID) {
    const QString templatePath = appPath + QStringLiteral("Support/MOD/supplierInfo.xltx");
    if (!QFileInfo(templatePath).isFile()) {
        MessageBox::show(QStringLiteral("Excel模版已经丢失，无法继续！"), QMessageBox::Ok,
                         MessageBox::Icon::Critical);
        return;
    }
    Workbook workbook = Workbook::open(templatePath);
    Worksheet& sheet = workbook.worksheet(QStringLiteral("supplier"));

    const SupplierSheetStore::Labels labels = SupplierSheetStore::labels(db);
    const RecordSet supplier = SupplierSheetStore::supplier(db, supplierID);
    if (supplier.isEmpty()) {
        MessageBox::show(QStringLiteral("没有找到该供应商的相关信息"));
        return;
    }
    fillSheet(db, sheet, supplier, labels.propertyTitles, labels.fieldLabels);

    if (tempPath.isEmpty())
        throw AppError(QStringLiteral("没有可用的临时文件夹，无法保存工作簿。"), programTitle, -1);
    // Saving replaces the previous sheet in one step; a failed save leaves it as it was.
    const QString output = tempPath + QStringLiteral("supplierInfo.xlsx");
    workbook.saveAs(output);
    openSavedWorkbook(output);
}

} // namespace

void printSupplier(const Session& session, qint64 supplierID) {
    ErrorContext context;
    context.location = kLocation;
    try {
        print(session.db(), supplierID);
    } catch (const AppError& error) {
        reportError(session, error, context);
    } catch (const std::exception& error) {
        reportError(session, asAppError(error), context);
    }
}

} // namespace SupplierPrintSheet
