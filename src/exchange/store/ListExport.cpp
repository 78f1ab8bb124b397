#include "ListExport.h"

#include "AppError.h"
#include "AppState.h"
#include "Database.h"
#include "ExportRecord.h"
#include "ExportRows.h"
#include "LogRowWriter.h"
#include "ProjectRowWriter.h"
#include "ResidentMemory.h"
#include "SupplierRowWriter.h"
#include "Workbook.h"
#include "WorkbookStream.h"

#include <QFileInfo>
#include <memory>
#include <optional>

namespace {

std::unique_ptr<ExportRowWriter> rowWriterFor(Database& db, const QString& action) {
    if (action == u"Supplier")
        return std::make_unique<SupplierRowWriter>(db);
    if (action == u"Project")
        return std::make_unique<ProjectRowWriter>(db);
    return std::make_unique<LogRowWriter>();
}

QString outputName(const QString& action) {
    return action + QStringLiteral(".xlsx");
}

// A workbook still open in a spreadsheet program would keep showing the old rows
// after the new file replaced it: the user has to close it first.
void requireOutputClosed(const QString& action) {
    const QString name = outputName(action);
    for (const QString& lock :
         {QStringLiteral(".~lock.") + name + QLatin1Char('#'), QStringLiteral("~$") + name}) {
        if (QFileInfo::exists(tempPath + lock))
            throw AppError(QStringLiteral("上次导出的“%1”仍在电子表格程序中打开，请先关闭它，再导出。")
                               .arg(ListExport::outputPath(action)),
                           name, -1);
    }
}

// The whole program's memory while it exports, the copy of the rows included: the
// copy's budget is what the program leaves of it, less what the workbook's writing
// and a batch past the budget take. Rows past it are read batch by batch afterwards.
constexpr qint64 kProgramMemory = 400LL * 1024 * 1024;
constexpr qint64 kWritingReserve = 64LL * 1024 * 1024;
// A program already near its allowance still copies this much, so that the read
// lock is not held for one statement per batch of a short list.
constexpr qint64 kLeastHeldRows = 16LL * 1024 * 1024;

// What the export's own reading connection may cache: the upper pages of the
// table's tree, which every batch passes through, fit; the rows' own pages are
// read once each.
constexpr qint64 kRowReaderCacheKiB = 4 * 1024;

// The connection that reads the export, from the headers' settings to the last
// row. The rows pass once, so they are read through a connection of the export's
// own with a small page cache, closed with the export: the program's connection
// keeps its cache for the indexes that its searches read again. Inside a
// transaction of the program's connection, whose rows the export must show, that
// connection reads them; so it does when the file cannot be opened again (another
// file stands at the path: nothing writes the one it holds any more).
Database& exportReader(Database& db, Database& own) {
    if (db.inTransaction() || db.fileReplaced())
        return db;
    try {
        own.setBusyTimeout(db.busyTimeout());
        db.readingOpener()(own);
        own.limitPageCache(kRowReaderCacheKiB);
        return own;
    } catch (const AppError&) {
        own.close();
        return db;
    }
}

} // namespace

bool ListExport::isKnownAction(const QString& action) {
    return action == u"Supplier" || action == u"Project" || action == u"Log";
}

QString ListExport::templatePath(const QString& action) {
    return appPath + QStringLiteral("Support/MOD/") + action + QStringLiteral(".xltx");
}

QString ListExport::outputPath(const QString& action) {
    return tempPath + outputName(action);
}

QString ListExport::stoppedText(qint64 written, qint64 total) {
    return QStringLiteral("导出已停止：共 %1 行，已导出 %2 行。").arg(total).arg(written);
}

ListExport::Result ListExport::run(Database& db, const QString& action, const ExportSource& source,
                                   const Progress& progress) {
    if (tempPath.isEmpty())
        throw AppError(QStringLiteral("没有可用的临时文件夹，无法保存工作簿。"), programTitle, -1);
    requireOutputClosed(action);

    Workbook workbook = Workbook::open(templatePath(action));
    Result result;
    result.path = outputPath(action);
    // The rows go into the file as they are written: a long list is never held
    // whole. Only a finished workbook replaces the previous export.
    WorkbookStream stream(workbook, action, result.path);
    Worksheet& sheet = stream.sheet();

    // The export reads one state of the file, held no longer than it takes to copy its
    // rows into memory: its connection takes its read lock for the header's settings, the
    // rows' ids and the rows, and lets go before the workbook is written, so that another
    // copy of the program saves at once rather than wait for the whole export (a wait
    // that ends in failure after its busy timeout). Rows past the memory's budget are
    // read afterwards, a batch per statement, each a short read of its own: each is then
    // read as it is now (one deleted since is skipped), as the list's rows.
    Database own;
    Database& reader = exportReader(db, own);
    std::optional<FileHold> snapshot;
    if (&reader == &own)
        snapshot.emplace(own, FileHold::Kind::Read);
    std::unique_ptr<ExportRowWriter> writer = rowWriterFor(reader, action);

    const std::vector<qint64> ids = source.rowIds(reader);
    result.total = static_cast<qint64>(ids.size());
    writer->writeHeader(sheet);

    // The rows copied while the snapshot is held, a batch at a time while the copy is
    // within its budget; what the window is told keeps it painted and lets it stop.
    ExportRows held;
    size_t heldIds = 0;
    if (snapshot) {
        const qint64 heldBudget = ResidentMemory::leftOf(kProgramMemory - kWritingReserve, kLeastHeldRows);
        while (heldIds < ids.size() && held.bytes() < heldBudget && !result.stopped) {
            const size_t size = std::min<size_t>(ExportSource::kBatchRows, ids.size() - heldIds);
            source.forEachRow(
                reader, {ids.begin() + qsizetype(heldIds), ids.begin() + qsizetype(heldIds + size)},
                [&](const RowView& view) {
                    held.append(view);
                    return true;
                },
                qint64(heldIds));
            heldIds += size;
            result.stopped = !progress(0, result.total);
        }
        snapshot.reset();
    }

    int row = writer->firstRow();
    ExportRecord record;
    const auto writeRecord = [&] {
        writer->writeRow(sheet, row, result.written + 1, record);
        stream.writeRowsAbove(++row);
        ++result.written;
    };
    for (qint64 index = 0; index < held.count() && !result.stopped; ++index) {
        if (!progress(result.written, result.total)) {
            result.stopped = true;
            break;
        }
        record.setStoredRow(held, index);
        writeRecord();
    }
    if (!result.stopped && heldIds < ids.size()) {
        source.forEachRow(
            reader, {ids.begin() + qsizetype(heldIds), ids.end()},
            [&](const RowView& view) {
                if (!progress(result.written, result.total)) {
                    result.stopped = true;
                    return false;
                }
                record.setRow(view);
                writeRecord();
                return true;
            },
            qint64(heldIds));
    }
    if (result.stopped) {
        sheet.setText(row, 1, stoppedText(result.written, result.total));
        sheet.setBold(row, 1, true);
    }
    progress(result.written, result.total);

    requireOutputClosed(action);
    stream.finish();
    return result;
}
