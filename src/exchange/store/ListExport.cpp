#include "ListExport.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "Database.h"
#include "ExportRecord.h"
#include "ExportRows.h"
#include "LogRowWriter.h"
#include "ProjectRowWriter.h"
#include "ResidentMemory.h"
#include "SupplierRowWriter.h"
#include "Workbook.h"
#include "WorkbookStream.h"

#include <QElapsedTimer>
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

// The whole program's memory while it exports, the rows held included: a part's
// budget is what the program leaves of it, less what the workbook's writing, the
// reading connection's cache and the batch that passes the budget take.
constexpr qint64 kProgramMemory = 400LL * 1024 * 1024;
constexpr qint64 kWritingReserve = 48LL * 1024 * 1024;
// A program already near its allowance still reads parts of this much.
constexpr qint64 kLeastHeldBytes = 8LL * 1024 * 1024;

// A part ends after this long of reading, at the end of a batch, however little it
// holds: another copy's save waits at most about this long for the export's read lock,
// far within its busy timeout, however slowly the disk answers the reads.
constexpr qint64 kMostReadingMs = 250;

// What the export's own reading connection may cache: the upper pages of the
// table's tree, which every batch passes through, fit; the rows' own pages are
// read once each.
constexpr qint64 kRowReaderCacheKiB = 4 * 1024;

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

ListExport::Reading::Reading(Database& db)
    : m_db(db) {
    // The rows pass once, so they are read through a connection of the export's own
    // with a small page cache, closed with the export: the program's connection keeps
    // its cache for the indexes that its searches read again.
    if (db.inTransaction() || db.fileReplaced())
        return;
    auto own = std::make_unique<Database>();
    try {
        own->setBusyTimeout(db.busyTimeout());
        db.readingOpener()(*own);
        own->limitPageCache(kRowReaderCacheKiB);
        m_own = std::move(own);
    } catch (const AppError&) {
    }
}

ListExport::Reading::~Reading() = default;

qint64 ListExport::heldBudget() {
    return ResidentMemory::leftOf(kProgramMemory - kWritingReserve, kLeastHeldBytes);
}

ListExport::Result ListExport::run(Database& db, const QString& action, const ExportSource& source,
                                   const Progress& progress) {
    Reading reading(db);
    return run(reading, action, source, progress);
}

ListExport::Result ListExport::run(Reading& reading, const QString& action, const ExportSource& source,
                                   const Progress& progress, qint64 heldBytes) {
    if (tempPath.isEmpty())
        throw AppError(QStringLiteral("没有可用的临时文件夹，无法保存工作簿。"), programTitle, -1);
    requireOutputClosed(action);
    if (heldBytes < 0)
        heldBytes = heldBudget();

    Workbook workbook = Workbook::open(templatePath(action));
    Result result;
    result.path = outputPath(action);
    // The rows go into the file as they are written: a long list is never held
    // whole. Only a finished workbook replaces the previous export.
    WorkbookStream stream(workbook, action, result.path);
    Worksheet& sheet = stream.sheet();

    // Each part's reading holds the file, its own connection's read lock, from the
    // first row to the last of the part, at full speed and with nothing else done in
    // between; the part is written after the lock was let go. The first part also
    // reads the header's settings: a list within one part shows one state of the file.
    // A later part reads its rows as they are then (one deleted since is skipped), as
    // the list's rows.
    Database& reader = reading.reader();
    ExportRows held;
    std::optional<FileHold> hold;
    QElapsedTimer heldFor;
    // By the program's clock, so that a test decides when a part has read long enough.
    QDateTime partStarted = currentDateTime();
    const auto holdTheFile = [&] {
        partStarted = currentDateTime();
        if (reading.usesProgramConnection())
            return;
        hold.emplace(reader, FileHold::Kind::Read);
        heldFor.start();
    };
    // Through the program's own connection no lock is let go between parts: one part then.
    const auto partIsFull = [&] {
        return held.bytes() >= heldBytes ||
               (!reading.usesProgramConnection() && partStarted.msecsTo(currentDateTime()) >= kMostReadingMs);
    };
    const auto letGo = [&] {
        if (!hold)
            return;
        hold.reset();
        result.heldMs += double(heldFor.nsecsElapsed()) / 1e6;
    };

    holdTheFile();
    std::unique_ptr<ExportRowWriter> writer = rowWriterFor(reader, action);
    writer->writeHeader(sheet);

    // The first part: the list's own query, one statement, until the budget is
    // reached at the end of a batch. Only a list that passes it needs the rows'
    // ids, read in the same transaction: the rest are read by id afterwards.
    bool more = false;
    source.forEachListedRow(reader, [&](const RowView& view) {
        if (held.count() > 0 && held.count() % ExportSource::kBatchRows == 0) {
            if (partIsFull()) {
                more = true;
                return false;
            }
            result.stopped = !progress(0, -1);
            if (result.stopped)
                return false;
        }
        held.append(view);
        return true;
    });
    std::vector<qint64> ids;
    if (more || result.stopped)
        ids = source.rowIds(reader);
    size_t read = ids.empty() ? 0 : size_t(held.count());
    result.total = ids.empty() ? held.count() : qint64(ids.size());

    int row = writer->firstRow();
    ExportRecord record;
    for (;;) {
        if (!hold)
            holdTheFile();
        // Each part reads at least one batch, so that the export goes on however slowly it reads.
        while (read < ids.size() && (held.count() == 0 || !partIsFull()) && !result.stopped) {
            const size_t size = std::min<size_t>(ExportSource::kBatchRows, ids.size() - read);
            source.forEachRow(
                reader, {ids.begin() + qsizetype(read), ids.begin() + qsizetype(read + size)},
                [&](const RowView& view) {
                    held.append(view);
                    return true;
                },
                qint64(read));
            read += size;
            result.stopped = !progress(result.written, result.total);
        }
        letGo();
        ++result.parts;
        for (qint64 index = 0; index < held.count() && !result.stopped; ++index) {
            if (!progress(result.written, result.total)) {
                result.stopped = true;
                break;
            }
            record.setStoredRow(held, index);
            writer->writeRow(sheet, row, result.written + 1, record);
            stream.writeRowsAbove(++row);
            ++result.written;
        }
        held.clear();
        if (result.stopped || read >= ids.size())
            break;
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
