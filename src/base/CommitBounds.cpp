#include "CommitBounds.h"

#include "AppError.h"
#include "DataFileBounds.h"
#include "DataFileRoom.h"
#include "DataFileValues.h"

#include <QStringList>
#include <algorithm>

namespace CommitBounds {

namespace {

// Rows are read again by ID in slices, each below SQLite's limit of bound values.
constexpr size_t kSlice = 500;

// The program's own spelling of a table the engine named; empty for a table the
// program does not keep (a test's trigger table, a temporary one).
QString programTable(const QByteArray& name) {
    const QString table = QString::fromUtf8(name);
    for (const QString& known : DataFileBounds::tables()) {
        if (known.compare(table, Qt::CaseInsensitive) == 0)
            return known;
    }
    return {};
}

QString placeholders(size_t count) {
    QStringList marks;
    marks.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

template <typename Visit> void forEachSlice(const std::vector<qint64>& ids, const Visit& visit) {
    for (size_t first = 0; first < ids.size(); first += kSlice) {
        const size_t count = std::min(kSlice, ids.size() - first);
        QVariantList values;
        values.reserve(qsizetype(count));
        for (size_t i = first; i < first + count; ++i)
            values << ids[i];
        visit(placeholders(count), values);
    }
}

// Every value of the changed rows as the gate would take it.
void checkValues(const Database& db, const QString& table, const std::vector<qint64>& ids) {
    const std::vector<DataFileValues::Column> columns = DataFileValues::columnsOf(db, table);
    forEachSlice(ids, [&](const QString& marks, const QVariantList& values) {
        // The name is one of the program's own tables, never a value from outside.
        db.forEachRowView(QStringLiteral("SELECT * FROM \"%1\" WHERE rowid IN (%2)").arg(table, marks),
                          values, [&](const RowView& row) {
                              for (int c = 0; c < int(columns.size()) && c < row.columnCount(); ++c) {
                                  const QString fault =
                                      DataFileValues::faultOf(table, columns[size_t(c)], row.column(c));
                                  if (!fault.isEmpty())
                                      DataFileRoom::refuseSaving(fault + QStringLiteral("，无法保存。"));
                              }
                              return true;
                          });
    });
}

// The groups the changed rows belong to (a lot's picks, a remembered list) within theirs.
void checkGroups(const Database& db, const QString& table, const std::vector<qint64>& ids) {
    const DataFileBounds::GroupBound bound = DataFileBounds::mostRowsPerGroup(table);
    if (bound.column.isEmpty())
        return;
    forEachSlice(ids, [&](const QString& marks, const QVariantList& values) {
        QVariantList params = values;
        params << bound.most;
        // Names of the program's own tables and columns only.
        const RecordSet largest =
            db.query(QStringLiteral("SELECT \"%2\" AS g, count(*) AS n FROM \"%1\" WHERE \"%2\" IN "
                                    "(SELECT \"%2\" FROM \"%1\" WHERE rowid IN (%3)) GROUP BY \"%2\" "
                                    "HAVING count(*) > ? LIMIT 1")
                         .arg(table, bound.column, marks),
                     params);
        if (!largest.isEmpty())
            DataFileRoom::refuseGroupRows(table, largest.text(0, QStringLiteral("g")));
    });
}

} // namespace

void holdEveryCommit() {
    Database::holdEveryCommitTo(&check);
}

void check(Database& db, const std::vector<Database::ChangedRows>& changed) {
    for (const Database::ChangedRows& rows : changed) {
        const QString table = programTable(rows.table);
        if (table.isEmpty())
            continue;
        if (rows.added)
            DataFileRoom::checkWithinBounds(db, table);
        std::vector<qint64> ids = rows.rows;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        checkValues(db, table, ids);
        checkGroups(db, table, ids);
    }
}

} // namespace CommitBounds
