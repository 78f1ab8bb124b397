#include "BoundTables.h"

#include "DataFileBounds.h"
#include "Database.h"

#include <QStringList>
#include <cmath>

namespace BoundTables {

namespace {

constexpr int kDigits = 6;
const QString kIdeograph = QStringLiteral("汉");

// The SQL expression of textAt for the row number `number` (an SQL expression).
QString textSql(const QString& table, const QString& column, const QString& number) {
    const DataFileBounds::TextBound bound = DataFileBounds::mostText(table, column);
    const int ideographs =
        bound.measure == DataFileBounds::Measure::Bytes ? (bound.most - kDigits) / 2 : bound.most - kDigits;
    const int length =
        bound.measure == DataFileBounds::Measure::Bytes ? kDigits + qMax(0, ideographs) : bound.most;
    static_assert(kDigits == 6, "the format below writes six digits");
    return QStringLiteral("substr(printf('%06d', %1) || replace(hex(zeroblob(%2)), '00', '%3'), 1, %4)")
        .arg(number)
        .arg(qMax(0, ideographs))
        .arg(kIdeograph)
        .arg(length);
}

qint64 integerOf(Database& db, const QString& sql) {
    const RecordSet found = db.query(sql);
    return found.isEmpty() ? 0 : found.value(0, 0).toLongLong();
}

qint64 rowsOf(Database& db, const QString& table) {
    return integerOf(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
}

// The rows `table` still takes to reach `share` of its bound.
qint64 rowsToAdd(Database& db, const QString& table, double share) {
    const auto wanted = qint64(std::llround(double(DataFileBounds::mostRows(table)) * share));
    return qMax<qint64>(0, wanted - rowsOf(db, table));
}

// Inserts `rows` rows into `table`: `columns` from `values`, expressions of the row
// number n (1..rows) and of `first` (the number the first row takes).
void insertNumbered(Database& db, const QString& table, qint64 rows, const QString& columns,
                    const QString& values) {
    if (rows <= 0)
        return;
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO \"%2\" (%3) SELECT %4 FROM n")
                   .arg(rows)
                   .arg(table, columns, values));
}

void fillNamedList(Database& db, const QString& table, double share, const QString& extraColumns = {},
                   const QString& extraValues = {}) {
    const qint64 before = rowsOf(db, table);
    const QString number = QStringLiteral("(i + %1)").arg(before);
    insertNumbered(db, table, rowsToAdd(db, table, share), QStringLiteral("Name") + extraColumns,
                   textSql(table, QStringLiteral("Name"), number) +
                       (extraValues.isEmpty() ? QString() : extraValues.arg(number)));
}

void fillRemembered(Database& db, double share) {
    db.execute(QStringLiteral("DELETE FROM Basic"));
    const qint64 perKey = DataFileBounds::kMostRememberedPerKey;
    const auto total =
        qint64(std::llround(double(DataFileBounds::mostRows(QStringLiteral("Basic"))) * share));
    const QString values = textSql(QStringLiteral("Basic"), QStringLiteral("Name"), QStringLiteral("i")) +
                           QStringLiteral(", printf('2026-01-01 %02d:%02d:%02d', i / 3600, i / 60 % 60, "
                                          "i % 60)");
    for (qint64 key = 0; key * perKey < total; ++key) {
        const QString field =
            key < rememberedKeys().size()
                ? QStringLiteral("'%1'").arg(rememberedKeys().at(key))
                : textSql(QStringLiteral("Basic"), QStringLiteral("Field"), QString::number(key));
        insertNumbered(db, QStringLiteral("Basic"), qMin(perKey, total - key * perKey),
                       QStringLiteral("Field, Name, lastUsed"), field + QStringLiteral(", ") + values);
    }
}

void fillAccounts(Database& db, double share) {
    const qint64 before = rowsOf(db, QStringLiteral("Users"));
    insertNumbered(db, QStringLiteral("Users"), rowsToAdd(db, QStringLiteral("Users"), share),
                   QStringLiteral("Name, Password, Class, lastLogin"),
                   textSql(QStringLiteral("Users"), QStringLiteral("Name"), QStringLiteral("i")) + u',' +
                       textSql(QStringLiteral("Users"), QStringLiteral("Password"), QStringLiteral("i")) +
                       QStringLiteral(", 1, '2026-01-01 08:00:00'"));
    // Two hundred column layout rows an account, for the accounts just added.
    const qint64 accounts = rowsOf(db, QStringLiteral("Users")) - before;
    const qint64 layouts = qMin(rowsToAdd(db, QStringLiteral("selCol"), share), accounts * 200);
    insertNumbered(
        db, QStringLiteral("selCol"), layouts,
        QStringLiteral("userName, TableName, FieldName, FieldMemo, Width, Sort, DSort"),
        textSql(QStringLiteral("Users"), QStringLiteral("Name"), QStringLiteral("((i - 1) / 200 + 1)")) +
            QStringLiteral(", 'Log', ") +
            textSql(QStringLiteral("selCol"), QStringLiteral("FieldName"), QStringLiteral("i")) + u',' +
            textSql(QStringLiteral("selCol"), QStringLiteral("FieldMemo"), QStringLiteral("i")) +
            QStringLiteral(", 100, i % 200, i % 200"));
}

void fillLots(Database& db, double share) {
    const qint64 before = rowsOf(db, QStringLiteral("CQ"));
    insertNumbered(
        db, QStringLiteral("CQ"), rowsToAdd(db, QStringLiteral("CQ"), share),
        QStringLiteral("cqName, Sort, ICON"),
        textSql(QStringLiteral("CQ"), QStringLiteral("cqName"), QStringLiteral("(i + %1)").arg(before)) +
            QStringLiteral(", i + %1, 1").arg(before));
    const RecordSet first = db.query(QStringLiteral("SELECT cqName FROM CQ ORDER BY Sort, cqName LIMIT 1"));
    if (first.isEmpty())
        return;
    // The name is bound: the values and picks are made in SQL around it.
    const QString lot = first.text(0, QStringLiteral("cqName"));
    // One lot holds the values and picks its window lists at the most.
    const auto inLot = [&](const QString& table) {
        const auto wanted = qint64(std::llround(double(DataFileBounds::kMostPerLot) * share));
        return qMax<qint64>(0, wanted - rowsOf(db, table));
    };
    const qint64 values = inLot(QStringLiteral("cqValue"));
    if (values > 0)
        db.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO cqValue (cqName, cqValue, Sort) SELECT ?, %1, i FROM n")
                .arg(textSql(QStringLiteral("cqValue"), QStringLiteral("cqValue"), QStringLiteral("i"))),
            {values, lot});
    const qint64 picks = inLot(QStringLiteral("cqHistory"));
    if (picks > 0)
        // Joined, not formatted: the time's own "%02d" would read as a placeholder.
        db.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO cqHistory (cqName, cqValue, theTime, userName, Used) SELECT ?, ") +
                textSql(QStringLiteral("cqHistory"), QStringLiteral("cqValue"), QStringLiteral("i")) +
                QStringLiteral(
                    ", printf('2026-01-01 %02d:%02d:%02d', i / 3600 % 24, i / 60 % 60, i % 60), ") +
                textSql(QStringLiteral("cqHistory"), QStringLiteral("userName"), QStringLiteral("i")) +
                QStringLiteral(", 0 FROM n"),
            {picks, lot});
}

void fillSettings(Database& db) {
    QStringList columns = {QStringLiteral("Caption"), QStringLiteral("SignContent")};
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("Pro%1Name").arg(i) << QStringLiteral("SupplierU%1Name").arg(i);
    for (int i = 1; i <= 12; ++i)
        columns << QStringLiteral("P_Field%1").arg(i);
    QStringList assignments;
    for (int i = 0; i < columns.size(); ++i)
        assignments << columns.at(i) + QStringLiteral(" = ") +
                           textSql(QStringLiteral("publicSet"), columns.at(i), QString::number(i + 1));
    db.execute(QStringLiteral("UPDATE publicSet SET ") + assignments.join(QStringLiteral(", ")));
}

// The first suppliers: every text at its limit, in the first class and province.
void fillSuppliers(Database& db, qint64 count) {
    if (count <= 0)
        return;
    static const char* const texts[] = {"Name",
                                        "Code",
                                        "copProperty",
                                        "ZhuCeHao",
                                        "taxNo",
                                        "Bank",
                                        "bankAccount",
                                        "copoPerson",
                                        "copoPersonDuty",
                                        "Chairman",
                                        "Address",
                                        "Zip",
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
                                        "Introduce",
                                        "Bound",
                                        "Memo"};
    QStringList assignments;
    for (const char* column : texts)
        assignments << QString::fromLatin1(column) + QStringLiteral(" = ") +
                           textSql(QStringLiteral("Supplier"), QString::fromLatin1(column),
                                   QStringLiteral("ID"));
    assignments << QStringLiteral("bigClass = (SELECT ID FROM BigClass ORDER BY Sort, ID LIMIT 1)")
                << QStringLiteral(
                       "smallClass = (SELECT ID FROM SmallClass WHERE BigClass = "
                       "(SELECT ID FROM BigClass ORDER BY Sort, ID LIMIT 1) ORDER BY Sort, ID LIMIT 1)")
                << QStringLiteral("Province = (SELECT ID FROM Province ORDER BY Sort, ID LIMIT 1)")
                << QStringLiteral(
                       "City = (SELECT ID FROM City WHERE Province = "
                       "(SELECT ID FROM Province ORDER BY Sort, ID LIMIT 1) ORDER BY Sort, ID LIMIT 1)");
    db.execute(
        QStringLiteral("UPDATE Supplier SET %1 WHERE ID IN (SELECT ID FROM Supplier ORDER BY ID LIMIT ?)")
            .arg(assignments.join(QStringLiteral(", "))),
        {count});
}

} // namespace

QString textAt(const QString& table, const QString& column, qint64 n) {
    const DataFileBounds::TextBound bound = DataFileBounds::mostText(table, column);
    const int ideographs =
        bound.measure == DataFileBounds::Measure::Bytes ? (bound.most - kDigits) / 2 : bound.most - kDigits;
    const QString text =
        QStringLiteral("%1").arg(n, kDigits, 10, QLatin1Char('0')) + kIdeograph.repeated(qMax(0, ideographs));
    return bound.measure == DataFileBounds::Measure::Bytes ? text : text.left(bound.most);
}

const QStringList& rememberedKeys() {
    static const QStringList keys = [] {
        QStringList list = {QStringLiteral("CopProperty"), QStringLiteral("CopoPersonDuty"),
                            QStringLiteral("ContactPersonDuty"), QStringLiteral("Address")};
        for (int i = 1; i <= 12; ++i)
            list << QStringLiteral("P_Field%1").arg(i);
        list << QStringLiteral("searchHistoryLog");
        return list;
    }();
    return keys;
}

void fill(Database& db, double share, qint64 fullSuppliers) {
    Transaction transaction(db);
    fillAccounts(db, share);
    fillRemembered(db, share);
    fillNamedList(db, QStringLiteral("BigClass"), share, QStringLiteral(", Sort"), QStringLiteral(", %1"));
    // Every small class and city under the first big class and province: their lists at once.
    fillNamedList(db, QStringLiteral("SmallClass"), share, QStringLiteral(", BigClass, Sort"),
                  QStringLiteral(", (SELECT ID FROM BigClass ORDER BY Sort, ID LIMIT 1), %1"));
    fillNamedList(db, QStringLiteral("Province"), share, QStringLiteral(", Sort"), QStringLiteral(", %1"));
    fillNamedList(db, QStringLiteral("City"), share, QStringLiteral(", Province, Sort"),
                  QStringLiteral(", (SELECT ID FROM Province ORDER BY Sort, ID LIMIT 1), %1"));
    fillNamedList(db, QStringLiteral("moneyType"), share);
    for (int i = 1; i <= 6; ++i)
        fillNamedList(db, QStringLiteral("Pro%1").arg(i), share);
    fillLots(db, share);
    fillSettings(db);
    fillSuppliers(db, fullSuppliers);
    transaction.commit();
}

} // namespace BoundTables
