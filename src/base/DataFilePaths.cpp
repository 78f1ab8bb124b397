/*
 * Locates the data file, its replacement and the marker file under the Support folder of the
 * program folder, reads the path the marker records, and checks that an opened database holds the
 * program's tables. Every path is built from appPath, which setAppPath sets. The checks throw
 * AppError with one damaged-file text, `%1` saying why. A thorough check runs the table checks,
 * then SQLite's integrity_check.
 */
#include "DataFilePaths.h"

#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "Database.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
}

[[noreturn]] void throwFileError(const QString& description) {
    throw AppError(description, QStringLiteral("Tenvora"), -1);
}

const QString kDamaged = QStringLiteral("数据文件已损坏，或不是本系统的数据文件：%1");

// The tables every data file of the program holds; a file without them is not one.
const char* const kTables[] = {"Users",        "Log",      "Basic", "selCol",    "publicSet", "BigClass",
                               "SmallClass",   "Province", "City",  "moneyType", "Pro1",      "Pro2",
                               "Pro3",         "Pro4",     "Pro5",  "Pro6",      "Supplier",  "Project",
                               "rndCondition", "P_S",      "CQ",    "cqValue",   "cqHistory"};

void checkTablesPresent(const Database& db) {
    // Only names from sqlite_master of type 'table' count; views and indexes do not.
    const RecordSet found = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList names;
    for (qint64 row = 0; row < found.rowCount(); ++row)
        names << found.text(row, QStringLiteral("name"));
    QStringList missing;
    for (const char* table : kTables)
        if (!names.contains(QString::fromLatin1(table), Qt::CaseInsensitive))
            missing << QString::fromLatin1(table);
    // A file with no tables at all gets its own message instead of a list of all 23 missing
    // tables.
    if (names.isEmpty())
        throwFileError(kDamaged.arg(QStringLiteral("文件中没有任何数据表")));
    if (!missing.isEmpty())
        throwFileError(kDamaged.arg(QStringLiteral("缺少数据表 ") + missing.join(QStringLiteral("、"))));
}

} // namespace

void checkDataFileContents(const Database& db, bool thorough) {
    if (!thorough) {
        checkTablesPresent(db);
        return;
    }
    checkDataFileTables(db);
    const RecordSet integrity = db.query(QStringLiteral("PRAGMA integrity_check"));
    // integrity_check answers with a single row "ok" when it finds nothing; any other row count or
    // text means damage.
    if (integrity.rowCount() != 1 || integrity.value(0, 0).toString() != u"ok")
        throwFileError(kDamaged.arg(QStringLiteral("完整性检查没有通过")));
}

void checkDataFileTables(const Database& db) {
    checkTablesPresent(db);
    // Exactly one row is required: an empty publicSet and one with two rows are both refused.
    if (db.query(QStringLiteral("SELECT count(*) AS n FROM publicSet")).integer(0, QStringLiteral("n")) != 1)
        throwFileError(kDamaged.arg(QStringLiteral("系统设置（publicSet）不是一行")));
}

void throwDamagedDataFile(const QString& what) {
    throwFileError(kDamaged.arg(what));
}

void setAppPath() {
    appPath = AppFolders::programFolder();
}

QString dataFilePath() {
    return supportFolder() + QStringLiteral("Kelvaro.Dll");
}

QString replacementFilePath() {
    return supportFolder() + QStringLiteral("Kelvaro_New.Dll");
}

QString newMarkerPath() {
    return supportFolder() + QStringLiteral("New.TXT");
}

QString readNewMarker() {
    QFile file(newMarkerPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 64 KiB. Example: `"D:/a b.Dll",1` gives `D:/a b.Dll`; with no closing quote,
    // the rest of the text after the opening quote is taken.
    const QString text = QString::fromUtf8(file.read(64 * 1024)).trimmed();
    if (text.startsWith(u'"')) {
        const int close = text.indexOf(u'"', 1);
        return (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
    }
    static const QRegularExpression end(QStringLiteral("[,\\r\\n]"));
    const int stop = text.indexOf(end);
    // Unquoted text stops at the first comma, CR or LF: "x.Dll,2" gives "x.Dll".
    return (stop < 0 ? text : text.left(stop)).trimmed();
}

QString movedDataFilePath(const QString& homeFolder, const QDateTime& moment) {
    // The time uses underscores because ':' is not allowed in Windows file names.
    return AppFolders::withTrailingSeparator(homeFolder) + QStringLiteral("Kelvaro") +
           moment.toString(QStringLiteral("yyyy-MM-dd HH_mm_ss")) + QStringLiteral(".KVB");
}
