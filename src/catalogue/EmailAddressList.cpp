#include "EmailAddressList.h"

#include "Session.h"

#include "AppError.h"
#include "AppState.h"
#include "Database.h"
#include "ErrorReport.h"
#include "HeapTrim.h"
#include "SupplierListFilter.h"
#include "WhileEventsTurn.h"
#include "frmEmailAddress.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <future>
#include <memory>

namespace EmailAddressList {

namespace {

void report(const Session& session, const AppError& error, const QString& sql, QProgressBar* progressBar,
            QWidget* mainWindow) {
    if (progressBar)
        progressBar->hide();
    ErrorContext context;
    context.location = QStringLiteral("主窗体--生成邮件地址列表");
    context.sql = sql;
    context.windowToEnable = mainWindow;
    reportError(session, error, context);
}

} // namespace

namespace {

// Builds the lists on a thread of its own while this one handles the events `flags`
// let through, counting the rows on `progressBar`; `stop` ends the read at its next row.
Lists collectWhileEventsRun(Database& db, const SupplierListFilter& filter, QProgressBar* progressBar,
                            QEventLoop::ProcessEventsFlags flags,
                            const std::shared_ptr<std::atomic<bool>>& stop) {
    auto rowsRead = std::make_shared<std::atomic<qint64>>(0);
    std::atomic<qint64> total{-1};
    Lists lists;
    const std::function<void(Database&)> open = [reading = db.readingOpener(), stop](Database& reader) {
        reading(reader);
        if (stop)
            reader.stopWhen(stop);
    };
    const auto showProgress = [&] {
        if (!progressBar || total < 0)
            return;
        if (progressBar->maximum() != int(std::min<qint64>(total + 1, INT_MAX))) {
            progressBar->setRange(0, int(std::min<qint64>(total + 1, INT_MAX)));
            progressBar->show();
        }
        progressBar->setValue(int(std::min<qint64>(std::min<qint64>(*rowsRead, total), INT_MAX)));
    };
    WhileEventsTurn::run(
        [&] {
            std::future<qint64> counted = std::async(std::launch::async, [&open, &filter, &total] {
                total = SupplierEmailAddresses::count(open, filter);
                return total.load();
            });
            lists = SupplierEmailAddresses::collect(open, filter, rowsRead);
            counted.get();
        },
        {flags, 50, showProgress, {}});
    showProgress();
    return lists;
}

} // namespace

Lists collect(Database& db, const SupplierListFilter& filter, QProgressBar* progressBar) {
    // A long list is read on a thread of its own; this thread keeps painting and counts the rows read.
    return collectWhileEventsRun(db, filter, progressBar, QEventLoop::ExcludeUserInputEvents, nullptr);
}

void show(QWidget* owner, Lists lists) {
    {
        frmEmailAddress window(owner);
        window.setLists(std::move(lists));
        window.exec();
    }
    // A long list's text goes back to the system, not only to the allocator: on the
    // trimming thread, not the window's, which the trim of every heap would hold up.
    HeapTrim::soon();
}

void showForQuery(const Session& session, QWidget* mainWindow, QProgressBar* progressBar,
                  const std::optional<SupplierListFilter>& filter) {
    if (progressBar)
        progressBar->hide();
    const QString sql = filter ? SupplierEmailAddresses::statementText(*filter) : QString();
    if (!filter) {
        report(session, AppError(QStringLiteral("当前没有供应商列表，请先查询供应商。"), programTitle, -1),
               sql, progressBar, mainWindow);
        return;
    }
    std::optional<AppError> failure;
    {
        frmEmailAddress window(mainWindow);
        window.showFilling();
        // Closing the window before it is filled stops the read.
        const auto stop = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(&window, &QDialog::finished, [stop] { stop->store(true); });
        // Read once the window is up, its own loop running: a close reaches it meanwhile.
        QTimer::singleShot(0, &window, [&] {
            try {
                Lists lists = collectWhileEventsRun(session.db(), *filter, window.progressBar(),
                                                    QEventLoop::AllEvents, stop);
                if (!stop->load())
                    window.setLists(std::move(lists));
            } catch (const AppError& error) {
                if (!stop->load())
                    failure = error;
            } catch (const std::exception& error) {
                if (!stop->load())
                    failure = asAppError(error);
            }
            if (failure)
                window.reject();
        });
        window.exec();
    }
    HeapTrim::soon();
    if (failure)
        report(session, *failure, sql, progressBar, mainWindow);
}

} // namespace EmailAddressList
