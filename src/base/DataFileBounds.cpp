#include "DataFileBounds.h"

#include <QStringList>
#include <map>

namespace DataFileBounds {

namespace {

// Keys are "table.column" in lower case: SQLite's names do not depend on letter case.
QString keyOf(const QString& table, const QString& column = {}) {
    return column.isEmpty() ? table.toLower() : table.toLower() + u'.' + column.toLower();
}

// The most rows of each table. The tables the login reads whole (the category tree, the
// regions, the property lists, the accounts and their column layouts, the remembered
// values) hold a few hundred rows in an office: their bounds keep those reads to a few
// MB. The large tables are bounded by what the program is measured at (1,000,000
// suppliers, 100,000 projects, 1,000,000 log entries) with room to grow; their memory
// copies have budgets of their own. The log is bounded by its IDs alone: it gains an
// entry at every login and action and nothing trims it but the user, its window asks
// the database past its copy's budget, so no count of its rows would protect anything
// while a count would one day stop the office's backups from being restored. The
// property lists and the lot tool's tables fill lists and combo boxes one entry per row
// (the draw window holds every property list twice): bounded by what those can show. A
// lot's picks list opens in about 1.3 s at 100,000 (its rows' own read 0.6 s), hence
// 50,000 values and 50,000 picks for each lot (mostRowsPerGroup); the tables as a whole
// are bounded as the other large ones, which nothing reads whole.
const std::map<QString, qint64>& rowBounds() {
    static const std::map<QString, qint64> bounds = {
        {QStringLiteral("users"), 1'000},
        {QStringLiteral("log"), kHighestId},
        {QStringLiteral("basic"), 100'000},
        {QStringLiteral("selcol"), 200'000},
        {QStringLiteral("publicset"), 1},
        {QStringLiteral("bigclass"), 2'000},
        {QStringLiteral("smallclass"), 20'000},
        {QStringLiteral("province"), 1'000},
        {QStringLiteral("city"), 20'000},
        {QStringLiteral("moneytype"), 1'000},
        {QStringLiteral("pro1"), 1'000},
        {QStringLiteral("pro2"), 1'000},
        {QStringLiteral("pro3"), 1'000},
        {QStringLiteral("pro4"), 1'000},
        {QStringLiteral("pro5"), 1'000},
        {QStringLiteral("pro6"), 1'000},
        {QStringLiteral("supplier"), 2'000'000},
        {QStringLiteral("project"), 1'000'000},
        {QStringLiteral("rndcondition"), 2'000'000},
        {QStringLiteral("p_s"), 20'000'000},
        {QStringLiteral("cq"), 1'000},
        {QStringLiteral("cqvalue"), 2'000'000},
        {QStringLiteral("cqhistory"), 20'000'000},
        {QStringLiteral("sqlite_sequence"), 100},
    };
    return bounds;
}

TextBound chars(int most) {
    return {most, Measure::Characters};
}

TextBound bytes(int most) {
    return {most, Measure::Bytes};
}

// The editor's and the import's limits where the program sets one; a date-time (19
// characters), a key or a list name where it writes its own; otherwise the longest
// text the program writes there, with room.
const std::map<QString, TextBound>& columnBounds() {
    static const std::map<QString, TextBound> bounds = [] {
        std::map<QString, TextBound> list;
        const auto add = [&list](const QString& table, const QString& column, const TextBound& bound) {
            list[keyOf(table, column)] = bound;
        };
        const QString supplier = QStringLiteral("Supplier");
        add(supplier, QStringLiteral("Name"), chars(60));
        add(supplier, QStringLiteral("Code"), chars(30));
        add(supplier, QStringLiteral("foundDate"), chars(19));
        add(supplier, QStringLiteral("copProperty"), bytes(40));
        add(supplier, QStringLiteral("ZhuCeHao"), bytes(50));
        add(supplier, QStringLiteral("taxNo"), bytes(50));
        add(supplier, QStringLiteral("Bank"), chars(30));
        add(supplier, QStringLiteral("bankAccount"), bytes(50));
        add(supplier, QStringLiteral("copoPerson"), chars(5));
        add(supplier, QStringLiteral("copoPersonDuty"), bytes(40));
        add(supplier, QStringLiteral("Chairman"), chars(5));
        add(supplier, QStringLiteral("Address"), chars(50));
        add(supplier, QStringLiteral("Zip"), chars(6));
        add(supplier, QStringLiteral("Tel1"), bytes(20));
        add(supplier, QStringLiteral("Fax1"), bytes(20));
        add(supplier, QStringLiteral("Http"), bytes(60));
        add(supplier, QStringLiteral("contactPerson"), chars(10));
        add(supplier, QStringLiteral("contactPersonDuty"), bytes(40));
        add(supplier, QStringLiteral("Tel2"), bytes(40));
        add(supplier, QStringLiteral("Fax2"), bytes(40));
        add(supplier, QStringLiteral("Mobile"), bytes(40));
        add(supplier, QStringLiteral("Email"), bytes(40));
        for (int i = 1; i <= 6; ++i)
            add(supplier, QStringLiteral("U%1").arg(i), chars(25));
        add(supplier, QStringLiteral("Introduce"), chars(kLongSupplierText));
        add(supplier, QStringLiteral("Bound"), chars(kLongSupplierText));
        add(supplier, QStringLiteral("Memo"), chars(kLongSupplierText));
        add(supplier, QStringLiteral("Reserved"), chars(255));

        add(QStringLiteral("Users"), QStringLiteral("Name"), chars(10));
        add(QStringLiteral("Users"), QStringLiteral("Password"), chars(255));
        add(QStringLiteral("Users"), QStringLiteral("lastLogin"), chars(19));
        // The typed name of a failed login, the event's text (error reports run long).
        add(QStringLiteral("Log"), QStringLiteral("theTime"), chars(19));
        add(QStringLiteral("Log"), QStringLiteral("userName"), chars(10'000));
        add(QStringLiteral("Log"), QStringLiteral("Event"), chars(kLongProgramText));
        add(QStringLiteral("Basic"), QStringLiteral("Field"), chars(50));
        add(QStringLiteral("Basic"), QStringLiteral("Name"), chars(1'000));
        add(QStringLiteral("Basic"), QStringLiteral("lastUsed"), chars(19));
        add(QStringLiteral("selCol"), QStringLiteral("userName"), chars(100));
        add(QStringLiteral("selCol"), QStringLiteral("TableName"), chars(50));
        add(QStringLiteral("selCol"), QStringLiteral("FieldName"), chars(50));
        add(QStringLiteral("selCol"), QStringLiteral("FieldMemo"), chars(100));
        add(QStringLiteral("publicSet"), QStringLiteral("Version"), chars(20));
        add(QStringLiteral("publicSet"), QStringLiteral("Caption"), chars(50));
        for (int i = 1; i <= 6; ++i)
            add(QStringLiteral("publicSet"), QStringLiteral("Pro%1Name").arg(i), chars(20));
        for (int i = 1; i <= 6; ++i)
            add(QStringLiteral("publicSet"), QStringLiteral("SupplierU%1Name").arg(i), chars(10));
        for (int i = 1; i <= 12; ++i)
            add(QStringLiteral("publicSet"), QStringLiteral("P_Field%1").arg(i), chars(10));
        add(QStringLiteral("publicSet"), QStringLiteral("BackupPath"), chars(4'096));
        add(QStringLiteral("publicSet"), QStringLiteral("BackupFromDate"), chars(19));
        add(QStringLiteral("publicSet"), QStringLiteral("BackupTimes"), chars(10));
        add(QStringLiteral("publicSet"), QStringLiteral("SignContent"), chars(kLineBoxLimit));
        add(QStringLiteral("BigClass"), QStringLiteral("Name"), bytes(40));
        add(QStringLiteral("SmallClass"), QStringLiteral("Name"), bytes(40));
        add(QStringLiteral("Province"), QStringLiteral("Name"), chars(100));
        add(QStringLiteral("City"), QStringLiteral("Name"), chars(100));
        add(QStringLiteral("moneyType"), QStringLiteral("Name"), chars(100));
        for (int i = 1; i <= 6; ++i)
            add(QStringLiteral("Pro%1").arg(i), QStringLiteral("Name"), chars(100));
        add(QStringLiteral("Project"), QStringLiteral("prjNo"), chars(15));
        add(QStringLiteral("Project"), QStringLiteral("Name"), chars(50));
        // 评标地点 and 签字栏内容: earlier builds' boxes took up to Qt's limit of a line box,
        // and a file they wrote stays restorable; the boxes now take 50 and 1,000 (mostTyped).
        add(QStringLiteral("Project"), QStringLiteral("Address"), chars(kLineBoxLimit));
        add(QStringLiteral("Project"), QStringLiteral("pbTime"), chars(19));
        add(QStringLiteral("Project"), QStringLiteral("userName"), chars(100));
        add(QStringLiteral("Project"), QStringLiteral("rndTime"), chars(19));
        for (int i = 1; i <= 12; ++i)
            add(QStringLiteral("Project"), QStringLiteral("P_Field%1").arg(i), chars(50));
        // At most 60,000 bytes in the Chinese code page: as many characters at the most.
        add(QStringLiteral("Project"), QStringLiteral("Memo"), chars(60'000));
        add(QStringLiteral("Project"), QStringLiteral("prjInfo"), chars(kLongProgramText));
        add(QStringLiteral("rndCondition"), QStringLiteral("SQL"), chars(kLongProgramText));
        add(QStringLiteral("rndCondition"), QStringLiteral("TXT"), chars(kLongProgramText));
        add(QStringLiteral("P_S"), QStringLiteral("Project"), chars(15));
        add(QStringLiteral("P_S"), QStringLiteral("reRndTime"), chars(19));
        add(QStringLiteral("CQ"), QStringLiteral("cqName"), bytes(40));
        add(QStringLiteral("cqValue"), QStringLiteral("cqName"), bytes(40));
        add(QStringLiteral("cqValue"), QStringLiteral("cqValue"), bytes(40));
        add(QStringLiteral("cqHistory"), QStringLiteral("cqName"), bytes(40));
        add(QStringLiteral("cqHistory"), QStringLiteral("cqValue"), bytes(40));
        add(QStringLiteral("cqHistory"), QStringLiteral("theTime"), chars(19));
        add(QStringLiteral("cqHistory"), QStringLiteral("userName"), chars(100));
        add(QStringLiteral("sqlite_sequence"), QStringLiteral("name"), chars(50));
        return list;
    }();
    return bounds;
}

std::map<QString, qint64>& boundsForTest() {
    static std::map<QString, qint64> bounds;
    return bounds;
}

} // namespace

qint64 mostRows(const QString& table) {
    const QString key = keyOf(table);
    if (const auto forTest = boundsForTest().find(key); forTest != boundsForTest().end())
        return forTest->second;
    const auto found = rowBounds().find(key);
    return found == rowBounds().end() ? 0 : found->second;
}

RowBoundForTest::RowBoundForTest(const QString& table, qint64 rows)
    : m_table(keyOf(table)) {
    boundsForTest()[m_table] = rows;
}

RowBoundForTest::~RowBoundForTest() {
    boundsForTest().erase(m_table);
}

TextBound mostText(const QString& table, const QString& column) {
    const auto found = columnBounds().find(keyOf(table, column));
    // A text column the list above does not name holds the program's short keys.
    return found == columnBounds().end() ? TextBound{100, Measure::Characters} : found->second;
}

int mostTyped(const QString& table, const QString& column) {
    static const std::map<QString, int> boxes = {
        {keyOf(QStringLiteral("Project"), QStringLiteral("Address")), 50},
        {keyOf(QStringLiteral("publicSet"), QStringLiteral("SignContent")), 1'000},
    };
    if (const auto found = boxes.find(keyOf(table, column)); found != boxes.end())
        return found->second;
    return mostText(table, column).most;
}

GroupBound mostRowsPerGroup(const QString& table) {
    const QString key = keyOf(table);
    if (key == u"basic")
        return {QStringLiteral("Field"), kMostRememberedPerKey};
    if (key == u"cqvalue" || key == u"cqhistory")
        return {QStringLiteral("cqName"), kMostPerLot};
    return {};
}

const QStringList& groupedTables() {
    static const QStringList names = {QStringLiteral("Basic"), QStringLiteral("cqValue"),
                                      QStringLiteral("cqHistory")};
    return names;
}

bool neverNegative(const QString& table, const QString& column) {
    static const QStringList references = {
        QStringLiteral("supplier.bigclass"),   QStringLiteral("supplier.smallclass"),
        QStringLiteral("supplier.province"),   QStringLiteral("supplier.city"),
        QStringLiteral("supplier.moneytype"),  QStringLiteral("supplier.pro1"),
        QStringLiteral("supplier.pro2"),       QStringLiteral("supplier.pro3"),
        QStringLiteral("supplier.pro4"),       QStringLiteral("supplier.pro5"),
        QStringLiteral("supplier.pro6"),       QStringLiteral("supplier.selnum"),
        QStringLiteral("supplier.absentnum"),  QStringLiteral("smallclass.bigclass"),
        QStringLiteral("city.province"),       QStringLiteral("p_s.supplier"),
        QStringLiteral("p_s.rndcondition"),    QStringLiteral("users.logincount"),
        QStringLiteral("sqlite_sequence.seq"),
    };
    return references.contains(keyOf(table, column));
}

const QStringList& tables() {
    static const QStringList names = {
        QStringLiteral("publicSet"), QStringLiteral("Users"),    QStringLiteral("selCol"),
        QStringLiteral("Basic"),     QStringLiteral("BigClass"), QStringLiteral("SmallClass"),
        QStringLiteral("Province"),  QStringLiteral("City"),     QStringLiteral("moneyType"),
        QStringLiteral("Pro1"),      QStringLiteral("Pro2"),     QStringLiteral("Pro3"),
        QStringLiteral("Pro4"),      QStringLiteral("Pro5"),     QStringLiteral("Pro6"),
        QStringLiteral("CQ"),        QStringLiteral("cqValue"),  QStringLiteral("cqHistory"),
        QStringLiteral("Supplier"),  QStringLiteral("Project"),  QStringLiteral("rndCondition"),
        QStringLiteral("P_S"),       QStringLiteral("Log"),      QStringLiteral("sqlite_sequence"),
    };
    return names;
}

} // namespace DataFileBounds
