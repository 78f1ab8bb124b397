#include "SupplierRowWriter.h"

#include "Database.h"
#include "ExportRecord.h"
#include "RecordSet.h"
#include "Worksheet.h"

#include <QColor>
#include <QDate>

#include <algorithm>

namespace {

const QColor kPausedGrey(0x80, 0x80, 0x80);

const char* const kCustomFields[] = {"U1", "U2", "U3", "U4", "U5", "U6"};
const char* const kPropertyLists[] = {"Pro1", "Pro2", "Pro3", "Pro4", "Pro5", "Pro6"};

// The id of a lookup column; -1 for a Null, which names nothing.
qint64 idOf(const ExportRecord& record, const char* column) {
    const QVariant value = record.value(column);
    return value.isNull() ? -1 : value.toLongLong();
}

// A date as "YYYY-MM-DD"; a stored text that is no date is kept as it is.
QString dateText(const QVariant& value) {
    const QString stored = value.toString().trimmed();
    const QDate date = QDate::fromString(stored.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : stored;
}

} // namespace

SupplierRowWriter::SupplierRowWriter(Database& db)
    : m_db(db)
    , m_bigClass(readNames(db, QStringLiteral("BigClass")))
    , m_smallClass(readNames(db, QStringLiteral("SmallClass")))
    , m_province(readNames(db, QStringLiteral("Province")))
    , m_city(readNames(db, QStringLiteral("City")))
    , m_moneyType(readNames(db, QStringLiteral("moneyType"))) {
    for (int list = 0; list < 6; ++list)
        m_properties[size_t(list)] = readNames(db, QStringLiteral("Pro%1").arg(list + 1));
}

SupplierRowWriter::Names SupplierRowWriter::readNames(Database& db, const QString& table) {
    // The table name is one of the program's own, never typed text.
    Names names;
    db.forEachRow(
        QStringLiteral("SELECT ID, Name FROM ") + table + QStringLiteral(" ORDER BY ID DESC"), {},
        [&names](const QVariantList& row) { names.insert(row.at(0).toLongLong(), row.at(1).toString()); });
    return names;
}

void SupplierRowWriter::writeHeader(Worksheet& sheet) {
    const RecordSet settings = m_db.query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
    if (settings.isEmpty())
        return;
    for (int i = 1; i <= 6; ++i) {
        sheet.setText(1, 34 + i, settings.text(0, QStringLiteral("SupplierU%1Name").arg(i)));
        sheet.setText(1, 40 + i, settings.text(0, QStringLiteral("Pro%1Name").arg(i)));
    }
}

void SupplierRowWriter::writeRow(Worksheet& sheet, int row, qint64 number, const ExportRecord& record) {
    const QVariant enabled = record.value("Enabled");
    const bool paused = enabled.isNull() || enabled.toLongLong() == 0;
    auto grey = [&](int column) {
        if (paused)
            sheet.setFontColor(row, column, kPausedGrey);
    };
    auto text = [&](int column, const QString& value) {
        grey(column);
        sheet.setText(row, column, value);
    };
    auto stored = [&](int column, const char* name) { text(column, record.text(name)); };
    auto number64 = [&](int column, const QVariant& value) {
        grey(column);
        if (!value.isNull())
            sheet.setNumber(row, column, value.toDouble());
    };
    auto lookup = [&](int column, const Names& names, const char* name) {
        grey(column);
        const auto found = names.constFind(idOf(record, name));
        if (found != names.constEnd())
            sheet.setText(row, column, *found);
    };

    number64(1, number);
    stored(2, "Name");
    lookup(3, m_bigClass, "bigClass");
    lookup(4, m_smallClass, "smallClass");
    number64(5, record.value("ID"));
    stored(6, "Code");
    number64(7, record.value("selNum"));
    number64(8, record.value("absentNum"));
    text(9, paused ? QStringLiteral("暂停状态") : QStringLiteral("正常状态"));

    const QVariant star = record.value("Star");
    grey(10);
    if (!star.isNull())
        sheet.setText(row, 10, QString(int(std::clamp<qint64>(star.toLongLong(), 0, 5)), QChar(0x2605)));

    lookup(11, m_province, "Province");
    lookup(12, m_city, "City");

    const QVariant founded = record.value("foundDate");
    if (!founded.isNull() && !founded.toString().trimmed().isEmpty())
        text(13, dateText(founded));

    stored(14, "ZhuCeHao");
    stored(15, "copProperty");

    // The capital is a number; a stored value that is no number stays as typed.
    const QVariant money = record.value("Money");
    grey(16);
    if (!money.isNull() && !money.toString().trimmed().isEmpty()) {
        bool isNumber = false;
        const double amount = money.toDouble(&isNumber);
        if (isNumber)
            sheet.setNumber(row, 16, amount);
        else
            sheet.setText(row, 16, money.toString());
    }

    grey(17);
    const auto currency = m_moneyType.constFind(idOf(record, "moneyType"));
    if (currency != m_moneyType.constEnd())
        sheet.setText(row, 17, QStringLiteral("万 ") + *currency);

    const char* const plain[] = {
        "taxNo",  "Bank",  "bankAccount", "copoPerson", "copoPersonDuty", "Chairman",          "Address",
        "Zip",    "Tel1",  "Fax1",        "Http",       "contactPerson",  "contactPersonDuty", "Tel2",
        "Mobile", "Email", "Fax2"};
    int column = 18;
    for (const char* name : plain)
        stored(column++, name);
    for (int field = 1; field <= 6; ++field)
        text(34 + field, record.text(kCustomFields[field - 1]));

    for (int list = 1; list <= 6; ++list) {
        const qint64 id = idOf(record, kPropertyLists[list - 1]);
        if (id == 0)
            continue;
        grey(40 + list);
        const auto found = m_properties[size_t(list - 1)].constFind(id);
        if (found != m_properties[size_t(list - 1)].constEnd())
            sheet.setText(row, 40 + list, *found);
    }

    text(47, record.text("Introduce").trimmed());
    text(48, record.text("Bound").trimmed());
    text(49, record.text("Memo").trimmed());
}
