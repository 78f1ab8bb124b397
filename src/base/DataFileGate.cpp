#include "DataFileGate.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "DataFileBounds.h"
#include "DataFileKey.h"
#include "DataFileNames.h"
#include "DataFilePaths.h"
#include "DataFileSchema.h"
#include "DataFileValues.h"
#include "Database.h"
#include "EngineError.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace DataFileGate {

namespace {

// Thousandths of the check: the integrity check reads every page and looks every index
// entry up; the scan after it reads every row once more.
constexpr int kIntegrityEnd = 700;
constexpr qint64 kRowsPerTell = 4096;
constexpr int kProgramPageSize = 1024;

[[noreturn]] void refuse(const QString& what) {
    throw AppError(what, QStringLiteral("Tenvora"), -1);
}

// The number of the refusal of a damaged file, told apart from every other refusal by it.
constexpr qint64 kDamagedNumber = -2;
const QString kDamaged = QStringLiteral("该文件已损坏。");

AppError damaged(const QString& text, const QString& detail) {
    return AppError(text, QStringLiteral("Tenvora"), kDamagedNumber).withDetail(detail);
}

[[noreturn]] void refuseDamaged(const QString& why) {
    throw damaged(QStringLiteral("该文件已损坏（%1）。").arg(why), why);
}

QString engineDetail(const AppError& error) {
    return QStringLiteral("%1（%2 %3）").arg(error.description(), error.source()).arg(error.number());
}

// Opens the staged copy with the install's keys. A first page that no key reads is a
// damaged page or another install's key: the file cannot say which, and the text says both.
// A journal beside the copy that could not be rolled back keeps its own text.
void openStaged(Database& copy, const QString& staged, const QString& supportFolder) {
    try {
        DataFileKey::open(copy, staged, supportFolder);
    } catch (const AppError& error) {
        if (QFileInfo(staged + QStringLiteral("-journal")).exists() || !EngineError::findsFileUnsound(error))
            throw;
        if (EngineError::readsNoDatabase(error))
            throw damaged(QStringLiteral("该文件已损坏，或不是用本系统的密钥加密的。"), engineDetail(error));
        throw damaged(kDamaged, engineDetail(error));
    }
}

QString atRow(qint64 row) {
    return QStringLiteral("（第 %1 行）").arg(row);
}

void checkSettings(const Database& db, const QString& path) {
    const QString encoding = db.query(QStringLiteral("PRAGMA encoding")).value(0, 0).toString();
    if (encoding.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) != 0)
        refuse(QStringLiteral("数据文件的文字编码是%1，本系统的数据文件使用UTF-8。").arg(encoding.left(20)));
    const qint64 pageSize = db.query(QStringLiteral("PRAGMA page_size")).value(0, 0).toLongLong();
    if (pageSize != kProgramPageSize)
        refuse(QStringLiteral("数据文件的页面大小是%1字节，本系统的数据文件每页%2字节。")
                   .arg(pageSize)
                   .arg(kProgramPageSize));
    if (const qint64 vacuum = db.query(QStringLiteral("PRAGMA auto_vacuum")).value(0, 0).toLongLong();
        vacuum != 0)
        refuse(QStringLiteral("数据文件设置了自动整理（auto_vacuum=%1），本系统的数据文件不使用它。")
                   .arg(vacuum == 1 ? QStringLiteral("FULL") : QStringLiteral("INCREMENTAL")));
    if (db.pageCount() * pageSize != QFileInfo(path).size())
        refuseDamaged(QStringLiteral("页数与文件大小不符"));
}

// Each table's rows within the program's bound; the rows in all, for the scan's progress.
qint64 checkRowCounts(const Database& db) {
    qint64 all = 0;
    for (const QString& table : DataFileBounds::tables()) {
        const qint64 rows = db.query(QStringLiteral("SELECT count(*) AS n FROM \"%1\"").arg(table))
                                .integer(0, QStringLiteral("n"));
        if (rows > DataFileBounds::mostRows(table))
            refuse(QStringLiteral("%1表有%2行，超过本系统的上限%3行。")
                       .arg(DataFileNames::table(table))
                       .arg(rows)
                       .arg(DataFileBounds::mostRows(table)));
        all += rows;
    }
    return all;
}

// Each group (a remembered list, a lot's values or picks) within what its window lists.
void checkGroups(const Database& db) {
    for (const QString& table : DataFileBounds::groupedTables()) {
        const DataFileBounds::GroupBound bound = DataFileBounds::mostRowsPerGroup(table);
        // Names of the program's own tables and columns only.
        const RecordSet largest =
            db.query(QStringLiteral("SELECT \"%2\" AS g, count(*) AS n FROM \"%1\" GROUP BY \"%2\" "
                                    "ORDER BY n DESC LIMIT 1")
                         .arg(table, bound.column));
        if (largest.isEmpty())
            continue;
        const qint64 rows = largest.integer(0, QStringLiteral("n"));
        if (rows <= bound.most)
            continue;
        const QString group = largest.text(0, QStringLiteral("g")).left(50);
        if (table == u"Basic")
            refuse(QStringLiteral("记忆值列表“%1”有%2个值，超过本系统的上限%3个。")
                       .arg(group)
                       .arg(rows)
                       .arg(bound.most));
        refuse(QStringLiteral("抽签“%1”的%2有%3个，超过本系统的上限%4个。")
                   .arg(group, DataFileNames::table(table))
                   .arg(rows)
                   .arg(bound.most));
    }
}

// Every row of every table, in ID order, each value as the program stores it.
void checkRows(const Database& db, qint64 allRows, const Progress& progress) {
    qint64 seen = 0;
    for (const QString& table : DataFileBounds::tables()) {
        const std::vector<DataFileValues::Column> columns = DataFileValues::columnsOf(db, table);
        qint64 row = 0;
        db.forEachRowView(
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), {}, [&](const RowView& values) {
                ++row;
                for (int c = 0; c < int(columns.size()) && c < values.columnCount(); ++c) {
                    if (const QString fault =
                            DataFileValues::faultOf(table, columns[size_t(c)], values.column(c));
                        !fault.isEmpty())
                        refuse(fault + atRow(row));
                }
                if (++seen % kRowsPerTell == 0 && progress && allRows > 0)
                    progress(kIntegrityEnd + int((1000 - kIntegrityEnd) * std::min(seen, allRows) / allRows));
                return true;
            });
    }
}

// The one settings row is row 1, as its table's CHECK requires: every change of the
// settings would fail on another row. SQLite 3.46's integrity check finds such a row, 3.15's
// does not: the check is the program's own, so that every SQLite refuses it alike.
void checkSettingsRow(const Database& db) {
    if (db.query(QStringLiteral("SELECT count(*) AS n FROM publicSet WHERE ID = 1"))
            .integer(0, QStringLiteral("n")) != 1)
        refuseDamaged(QStringLiteral("系统设置的ID不是1"));
}

// Everything after the integrity check, in the order a file is checked.
void checkContents(const Database& db, const Progress& progress) {
    checkDataFileTables(db);
    checkDataFileSchema(db);
    checkSettingsRow(db);
    const qint64 allRows = checkRowCounts(db);
    checkGroups(db);
    checkRows(db, allRows, progress);
}

// The integrity check failed. SQLite 3.46 (Debian 13) reads every NOT NULL column in it and fails on a
// NULL there, which 3.15 (Debian 12) leaves to the scan after it: the scan then runs anyway, so that a
// fault it names is named on every SQLite, with its table, column and row. Only when it names none, or
// meets the damage itself, is the file refused as failing the integrity check.
[[noreturn]] void refuseFailedIntegrity(const Database& db, const Progress& progress) {
    try {
        checkContents(db, progress);
    } catch (const AppError& error) {
        if (!EngineError::reportsDamage(error))
            throw;
    }
    refuseDamaged(QStringLiteral("完整性检查没有通过"));
}

} // namespace

void admit(const QString& staged, const QString& supportFolder, const Progress& progress) {
    const auto tell = [&progress](int permille) {
        if (progress)
            progress(permille);
    };
    tell(0);
    {
        Database copy;
        // A connection that may write: stating the program's journal mode converts a file
        // in WAL mode, its WAL folded in, before anything else reads it.
        openStaged(copy, staged, supportFolder);
        try {
            checkSettings(copy, staged);
            const bool whole = copy.integrityCheck([&](qint64 done, qint64 total) {
                tell(total > 0 ? int(kIntegrityEnd * std::min(done, total) / total) : 0);
            });
            tell(kIntegrityEnd);
            if (!whole)
                refuseFailedIntegrity(copy, progress);
            checkContents(copy, progress);
        } catch (const AppError& error) {
            if (EngineError::findsFileUnsound(error))
                throw damaged(kDamaged, engineDetail(error));
            throw;
        }
    }
    removeCompanions(staged);
    tell(1000);
}

QString refusalOf(const QString& path, const QString& supportFolder, const Progress& progress) {
    try {
        admit(path, supportFolder, progress);
    } catch (const AppError& error) {
        return error.description();
    }
    return {};
}

bool isDamaged(const AppError& error) {
    return error.number() == kDamagedNumber && error.source() == QStringLiteral("Tenvora");
}

QStringList companions(const QString& path) {
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

bool stageWal(const QString& source, const QString& staged, QString* reason) {
    const QString wal = source + QStringLiteral("-wal");
    QFile::remove(staged + QStringLiteral("-wal"));
    if (!QFileInfo(wal).isFile() || QFileInfo(wal).size() == 0)
        return true;
    return DurableFile::copyNew(wal, staged + QStringLiteral("-wal"), reason);
}

void removeCompanions(const QString& path) {
    for (const QString& companion : companions(path))
        QFile::remove(companion);
}

} // namespace DataFileGate
