#include "DataFileRoom.h"

#include "AppError.h"
#include "ChineseText.h"
#include "DataFileBounds.h"
#include "DataFileNames.h"
#include "Database.h"

#include <algorithm>

namespace DataFileRoom {

namespace {

const QString kRefusalSource = QStringLiteral("DataFileRoom");

[[noreturn]] void refuse(const QString& message) {
    throw AppError(message, kRefusalSource, -1);
}

[[noreturn]] void refuseRows(const QString& table) {
    refuse(QStringLiteral("%1数量已达上限（%2个），无法再增加。")
               .arg(DataFileNames::rows(table))
               .arg(DataFileBounds::mostRows(table)));
}

qint64 integerOf(const Database& db, const QString& sql, const QVariantList& params = {}) {
    const RecordSet found = db.query(sql, params);
    return found.isEmpty() ? 0 : found.value(0, 0).toLongLong();
}

// The ID the table's next row gets: AUTOINCREMENT follows the larger of its sequence
// and its highest ID.
qint64 lastId(const Database& db, const QString& table) {
    // The name is one of the program's own tables, never a value from outside.
    const qint64 highest = integerOf(db, QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(table));
    const qint64 sequence =
        integerOf(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
    return std::max(highest, sequence);
}

qint64 rowCount(const Database& db, const QString& table) {
    return integerOf(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
}

} // namespace

void makeRoomSure(const Database& db, const QString& table, qint64 rows) {
    const qint64 last = lastId(db, table);
    if (last + rows > DataFileBounds::kHighestId)
        refuse(QStringLiteral("%1的编号已用到本系统的上限（%2），无法再增加。")
                   .arg(DataFileNames::rows(table))
                   .arg(DataFileBounds::kHighestId));
    // IDs are never reused, so a table whose next IDs stay within its bound of rows
    // cannot pass it: only a table numbered past it needs its rows counted.
    const qint64 most = DataFileBounds::mostRows(table);
    if (last + rows > most && rowCount(db, table) + rows > most)
        refuseRows(table);
}

void checkWithinBounds(const Database& db, const QString& table) {
    const qint64 last = lastId(db, table);
    if (last > DataFileBounds::kHighestId)
        refuse(QStringLiteral("%1的编号已用到本系统的上限（%2），无法再增加。")
                   .arg(DataFileNames::rows(table))
                   .arg(DataFileBounds::kHighestId));
    // IDs are distinct and positive: a table whose highest ID is within its bound of rows
    // cannot pass it, and is not counted (a count of a million suppliers reads every page
    // of an index, inside the import's transaction).
    const qint64 most = DataFileBounds::mostRows(table);
    if (last > most && rowCount(db, table) > most)
        refuseRows(table);
}

void makeTextRoomSure(const QString& table, const QString& column, const QString& text) {
    const DataFileBounds::TextBound bound = DataFileBounds::mostText(table, column);
    const QString label = DataFileNames::column(table, column);
    if (bound.measure == DataFileBounds::Measure::Bytes) {
        if (ChineseText::byteLength(text) > bound.most)
            refuse(QStringLiteral("%1超过本系统的上限（%2个字节），无法保存。").arg(label).arg(bound.most));
        return;
    }
    // Counted as the gate counts them: a character outside the basic plane is one.
    if (text.size() > bound.most &&
        text.size() - qsizetype(std::count_if(text.cbegin(), text.cend(),
                                              [](QChar c) { return c.isHighSurrogate(); })) >
            bound.most)
        refuse(QStringLiteral("%1超过本系统的上限（%2个字），无法保存。").arg(label).arg(bound.most));
}

void makeRememberedRoomSure(const Database& db, const QString& key) {
    makeRoomSure(db, QStringLiteral("Basic"));
    if (integerOf(db, QStringLiteral("SELECT count(*) FROM Basic WHERE Field = ?"), {key}) >=
        DataFileBounds::kMostRememberedPerKey)
        refuse(QStringLiteral("该列表的值数量已达上限（%1个），请先删除不用的值。")
                   .arg(DataFileBounds::kMostRememberedPerKey));
}

void refuseSaving(const QString& message) {
    refuse(message);
}

void refuseGroupRows(const QString& table, const QString& group) {
    const qint64 most = DataFileBounds::mostRowsPerGroup(table).most;
    if (table.compare(QStringLiteral("Basic"), Qt::CaseInsensitive) == 0)
        refuse(QStringLiteral("该列表的值数量已达上限（%1个），请先删除不用的值。").arg(most));
    const QString what = table.compare(QStringLiteral("cqValue"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("抽签内容")
                             : QStringLiteral("抽签记录");
    refuse(QStringLiteral("抽签“%1”的%2数量已达上限（%3个），请先删除不用的%2。")
               .arg(group.left(40), what)
               .arg(most));
}

bool isRefusal(const AppError& error) {
    return error.source() == kRefusalSource;
}

} // namespace DataFileRoom
