#include "SupplierRecord.h"

#include "ClassStore.h"
#include "DataCheck.h"
#include "DataFileRoom.h"
#include "Database.h"
#include "DateTimeText.h"

#include <QLocale>
#include <QRegularExpression>

namespace SupplierRecord {

namespace {

bool isControlCharacter(char32_t c, bool multiLine) {
    if (c < 0x20)
        return !(multiLine && (c == u'\n' || c == u'\r' || c == u'\t'));
    return (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isInvisibleCharacter(char32_t c) {
    return c == 0x2028 || c == 0x2029 || QChar::category(c) == QChar::Other_Format;
}

} // namespace

TextFault textFault(QStringView text, bool multiLine) {
    // Half of a surrogate pair, which no stored text can carry, counts among the control characters.
    if (!text.isValidUtf16())
        return TextFault::ControlCharacter;
    TextFault fault = TextFault::None;
    for (const char32_t c : text.toUcs4()) {
        if (isControlCharacter(c, multiLine))
            return TextFault::ControlCharacter;
        if (!multiLine && isInvisibleCharacter(c))
            fault = TextFault::InvisibleCharacter;
    }
    return fault;
}

QString storedName(const QString& typed) {
    return typed.toUpper().normalized(QString::NormalizationForm_C);
}

const QStringList& editorColumns() {
    static const QStringList columns = {"Name",
                                        "bigClass",
                                        "smallClass",
                                        "Code",
                                        "Enabled",
                                        "foundDate",
                                        "Star",
                                        "Province",
                                        "City",
                                        "copProperty",
                                        "Money",
                                        "moneyType",
                                        "ZhuCeHao",
                                        "taxNo",
                                        "Bank",
                                        "bankAccount",
                                        "copoPerson",
                                        "copoPersonDuty",
                                        "Chairman",
                                        "Zip",
                                        "Address",
                                        "Tel1",
                                        "Fax1",
                                        "Http",
                                        "contactPerson",
                                        "contactPersonDuty",
                                        "Tel2",
                                        "Fax2",
                                        "Mobile",
                                        "Email",
                                        "U1",
                                        "U2",
                                        "U3",
                                        "U4",
                                        "U5",
                                        "U6",
                                        "Pro1",
                                        "Pro2",
                                        "Pro3",
                                        "Pro4",
                                        "Pro5",
                                        "Pro6",
                                        "Introduce",
                                        "Bound",
                                        "Memo"};
    return columns;
}

RecordSet row(Database& db, qint64 id) {
    return db.query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ? LIMIT 1"), {id});
}

SaveOutcome save(Database& db, std::optional<qint64> id, const QVariantList& values) {
    Transaction transaction(db);
    if (!ClassStore::classesExist(db, values.at(1).toLongLong(), values.at(2).toLongLong()))
        return SaveOutcome::ClassGone;
    if (id) {
        if (!update(db, *id, values))
            return SaveOutcome::SupplierGone;
    } else {
        DataFileRoom::makeRoomSure(db, QStringLiteral("Supplier"));
        insert(db, values);
    }
    transaction.commit();
    return SaveOutcome::Stored;
}

qint64 insert(Database& db, const QVariantList& values) {
    checkData(values.size() == editorColumns().size(), "a supplier row of the wrong width");
    db.execute(QStringLiteral("INSERT INTO Supplier (") + editorColumns().join(u',') +
                   QStringLiteral(") VALUES (") +
                   QStringList(editorColumns().size(), QStringLiteral("?")).join(u',') + u')',
               values);
    return db.lastInsertId();
}

bool update(Database& db, qint64 id, const QVariantList& values) {
    checkData(values.size() == editorColumns().size(), "a supplier row of the wrong width");
    QStringList assignments;
    for (const QString& column : editorColumns())
        assignments << column + QStringLiteral(" = ?");
    QVariantList params = values;
    params << id;
    return db.execute(QStringLiteral("UPDATE Supplier SET ") + assignments.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE ID = ?"),
                      params) > 0;
}

bool isCapitalText(const QString& typed) {
    if (typed.isEmpty())
        return true;
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return number.match(typed).hasMatch();
}

double capitalValue(const QString& typed) {
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? 0.0 : QLocale::c().toDouble(trimmed);
}

QString capitalText(double money) {
    QString text = QString::number(money, 'g', 15);
    if (text.contains(u'e'))
        text = QString::number(money, 'f', 0);
    return text;
}

QVariant foundDateValue(const std::optional<QDate>& date) {
    if (!date)
        return QVariant();
    return dateTimeText(QDateTime(*date, QTime(0, 0)));
}

std::optional<QDate> foundDateOf(const QVariant& stored) {
    if (stored.isNull())
        return std::nullopt;
    const QDateTime moment = dateTimeFromText(stored.toString());
    if (!moment.isValid())
        return std::nullopt;
    return moment.date();
}

} // namespace SupplierRecord
