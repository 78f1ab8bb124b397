/*
 * Runs the automatic backup for a login. The settings are read on a worker thread through a
 * connection of its own. The run ends quietly when automatic backup is off or not due, and warns
 * and logs when the folder is missing. Otherwise it copies the data file and may show a success
 * message that the user can turn off. A copy failure is reported under its own heading and ends
 * the run; any other AppError is reported under the automatic backup heading.
 */
#include "AutomaticBackup.h"

#include "AppError.h"
#include "BackupEngine.h"
#include "BackupSettings.h"
#include "Clock.h"
#include "CopyWhileEventsRun.h"
#include "Database.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "OffThreadWork.h"
#include "OperationLog.h"
#include "Session.h"
#include "frmLogin.h"

#include <QFileInfo>

namespace AutomaticBackup {

namespace {

// The user is told, and a warning goes to the operation log; both name the folder as trimmed from
// the settings.
void warnMissingFolder(Database& db, const QString& userName, const QString& folder) {
    MessageBox::warning(
        QStringLiteral("指定的系统自动备份数据目录“") + folder +
            QStringLiteral("” 不存在，请点主界面点“系统”--“备份数据”，重新指定系统自动备份的保存目录。"),
        QStringLiteral("自动备份未完成"));
    writeLog(db, userName,
             QStringLiteral("指定的系统自动备份数据目录“") + folder +
                 QStringLiteral("” 不存在，自动备份失败！(点主界面点“系统”--“备份数据”，重新指定系统自动"
                                "备份的保存目录)"),
             LogWarning);
}

// The settings are read through a connection of their own on a thread of their own: the
// timer that asks for them runs on the window's thread, which never waits for the disk.
std::optional<BackupSettings> loadSettingsOffTheWindowsThread(Database& db) {
    // Only the opener and the busy timeout pass to the worker, which opens its own reader instead
    // of using db.
    const std::function<void(Database&)> openReader = db.readingOpener();
    const int timeout = db.busyTimeout();
    std::optional<BackupSettings> settings;
    OffThreadWork::run(
        [&](const OffThreadWork::Tell&) {
            Database reader;
            openReader(reader);
            reader.setBusyTimeout(timeout);
            settings = BackupSettingsStore::load(reader);
        },
        {});
    return settings;
}

} // namespace

void run(const Session& session) {
    Database& db = session.db();
    const QString& userName = session.userName();
    try {
        const std::optional<BackupSettings> settings = loadSettingsOffTheWindowsThread(db);
        // Missing settings, or automatic backup switched off, end the run with no message.
        if (!settings || !settings->opened)
            return;
        const QDateTime now = currentDateTime();
        // isDue decides from the start date, the times setting and today's date.
        if (!BackupEngine::isDue(settings->fromDate, settings->times, now.date()))
            return;
        const QString folder = settings->path.trimmed();
        // An empty path counts as missing, and so does a path that is not a directory.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            warnMissingFolder(db, userName, folder);
            return;
        }
        const QString target = BackupEngine::automaticTarget(folder, now);
        // The login's record goes into the copy, rather than wait for the copy's hold on the file.
        frmLogin::finishRecords();
        try {
            // A copy failure is reported and ends the run, so no success message follows it.
            BackupEngine::copyDataFile(db, target, true, userName, copyWhileEventsRun(nullptr));
        } catch (const AppError& error) {
            reportError(session, error,
                        {QStringLiteral("备份数据"), QString(), nullptr, ReportVariant::Full});
            return;
        }
        if (!settings->showMessage)
            return;
        // Cancel stores that later successes are not shown; OK leaves the message on.
        if (MessageBox::show(
                BackupEngine::successText(target, true) +
                    QStringLiteral("\r\n\r\n点“取消”按钮，下次自动备份后不再跳出此对话框，只记录到日志中。"),
                QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Information,
                QStringLiteral("备份数据成功")) == QMessageBox::Cancel)
            BackupSettingsStore::stopSuccessMessage(db);
    } catch (const AppError& error) {
        reportError(session, error,
                    {QStringLiteral("自动备份数据"), QString(), nullptr, ReportVariant::Full});
    }
}

} // namespace AutomaticBackup
