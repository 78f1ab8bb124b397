#include "DataFileGate.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "DataFileBounds.h"
#include "DataFileKey.h"
#include "DataFileNames.h"
#include "DataFilePaths.h"
#include "DataFileSchema.h"
#include "Database.h"
#include "EngineError.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace DataFileGate {

namespace {

using DataFileBounds::Measure;
using Stored = ColumnView::StoredType;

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

// What a text takes, counted from its UTF-8 as the program's limits count it.
struct TextSize {
    bool valid = true;
    qint64 characters = 0; // UTF-16 units, as a text box counts them
    qint64 bytes = 0;      // the Chinese code page's bytes: 1 for ASCII, 2 for any other character
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no NUL.
TextSize measure(const char* text, qint64 length) {
    TextSize size;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (qint64 i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if (lead == 0)
                return {false};
            ++size.characters;
            ++size.bytes;
            ++i;
            continue;
        }
        int extra = 0;
        quint32 point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            point = lead & 0x07;
        } else {
            return {false};
        }
        if (i + extra >= length)
            return {false};
        for (int k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return {false};
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        if ((extra == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (extra == 3 && (point < 0x10000 || point > 0x10FFFF)))
            return {false};
        size.characters += extra == 3 ? 2 : 1;
        size.bytes += 2;
        i += extra + 1;
    }
    return size;
}

enum class Kind { Integer, Real, Text };

struct Column {
    QString name;
    Kind kind = Kind::Text;
    bool notNull = false;
    bool id = false; // the table's INTEGER PRIMARY KEY: the row's ID
    bool neverNegative = false;
    qint64 highest = DataFileBounds::kHighestNumber;
    DataFileBounds::TextBound text;
    QString label;
};

std::vector<Column> columnsOf(const Database& db, const QString& table) {
    std::vector<Column> columns;
    // The name is one of the program's own tables, never a value from outside.
    const RecordSet info = db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    for (qint64 row = 0; row < info.rowCount(); ++row) {
        Column column;
        column.name = info.text(row, QStringLiteral("name"));
        const QString type = info.text(row, QStringLiteral("type")).toUpper();
        // sqlite_sequence declares no types: its name is text, its seq a number.
        if (type.startsWith(QStringLiteral("INT")) || (type.isEmpty() && column.name == u"seq"))
            column.kind = Kind::Integer;
        else if (type.startsWith(QStringLiteral("REAL")))
            column.kind = Kind::Real;
        column.notNull = info.integer(row, QStringLiteral("notnull")) != 0;
        column.id = column.kind == Kind::Integer && info.integer(row, QStringLiteral("pk")) != 0;
        column.neverNegative = DataFileBounds::neverNegative(table, column.name);
        // A table's sequence is the ID its next row follows: within the IDs' range, so
        // that the writers' refusal past it stays the only limit a file reaches.
        if (column.id || (table == u"sqlite_sequence" && column.name == u"seq"))
            column.highest = DataFileBounds::kHighestId;
        column.text = DataFileBounds::mostText(table, column.name);
        column.label = DataFileNames::column(table, column.name);
        columns.push_back(column);
    }
    return columns;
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

// Each remembered list within what the program keeps of one key.
void checkRememberedLists(const Database& db) {
    const RecordSet largest = db.query(
        QStringLiteral("SELECT Field, count(*) AS n FROM Basic GROUP BY Field ORDER BY n DESC LIMIT 1"));
    if (largest.isEmpty())
        return;
    const qint64 rows = largest.integer(0, QStringLiteral("n"));
    if (rows > DataFileBounds::kMostRememberedPerKey)
        refuse(QStringLiteral("记忆值列表“%1”有%2个值，超过本系统的上限%3个。")
                   .arg(largest.text(0, QStringLiteral("Field")).left(50))
                   .arg(rows)
                   .arg(DataFileBounds::kMostRememberedPerKey));
}

void checkValue(const QString& table, const Column& column, const ColumnView& value, qint64 row) {
    const Stored stored = value.storedType();
    if (stored == Stored::Null) {
        if (column.notNull || column.id)
            refuse(QStringLiteral("%1为空").arg(column.label) + atRow(row));
        return;
    }
    switch (column.kind) {
    case Kind::Integer: {
        if (stored != Stored::Integer)
            refuse(QStringLiteral("%1不是整数").arg(column.label) + atRow(row));
        const qint64 number = value.integer();
        if (column.id && (number < DataFileBounds::kLowestId || number > DataFileBounds::kHighestId))
            refuse(QStringLiteral("%1的ID %2超出本系统的范围").arg(DataFileNames::table(table)).arg(number) +
                   atRow(row));
        if (number < (column.neverNegative ? 0 : DataFileBounds::kLowestNumber) || number > column.highest)
            refuse(QStringLiteral("%1的值%2超出本系统的范围").arg(column.label).arg(number) + atRow(row));
        return;
    }
    case Kind::Real:
        if (stored != Stored::Integer && stored != Stored::Real)
            refuse(QStringLiteral("%1不是数字").arg(column.label) + atRow(row));
        if (stored == Stored::Real && !qIsFinite(value.real()))
            refuse(QStringLiteral("%1不是有限的数字").arg(column.label) + atRow(row));
        return;
    case Kind::Text: {
        if (stored != Stored::Text)
            refuse(QStringLiteral("%1不是文字").arg(column.label) + atRow(row));
        const auto [text, length] = value.utf8View();
        const TextSize size = measure(text, length);
        if (!size.valid)
            refuse(QStringLiteral("%1含有无效的UTF-8文字").arg(column.label) + atRow(row));
        if (column.text.measure == Measure::Characters && size.characters > column.text.most)
            refuse(QStringLiteral("%1超过%2个字").arg(column.label).arg(column.text.most) + atRow(row));
        if (column.text.measure == Measure::Bytes && size.bytes > column.text.most)
            refuse(QStringLiteral("%1超过%2个字节（%3个汉字）")
                       .arg(column.label)
                       .arg(column.text.most)
                       .arg(column.text.most / 2) +
                   atRow(row));
        return;
    }
    }
}

// Every row of every table, in ID order, each value as the program stores it.
void checkRows(const Database& db, qint64 allRows, const Progress& progress) {
    qint64 seen = 0;
    for (const QString& table : DataFileBounds::tables()) {
        const std::vector<Column> columns = columnsOf(db, table);
        qint64 row = 0;
        db.forEachRowView(
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), {}, [&](const RowView& values) {
                ++row;
                for (int c = 0; c < int(columns.size()) && c < values.columnCount(); ++c)
                    checkValue(table, columns[size_t(c)], values.column(c), row);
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
    checkRememberedLists(db);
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
