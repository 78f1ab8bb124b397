#include "BackupEngine.h"

#include "AppError.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "DataFile.h"
#include "DateTimeText.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "OperationLog.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace BackupEngine {

namespace {

const int kRecordAttempts = 2;

void throwCopyError(const QString& description) {
    throw AppError(description, QStringLiteral("Tenvora"), -1);
}

// The copy itself, with the connection closed: owner-only, on disk before it takes
// the target's name, so a failure or a power loss never leaves a half-written target.
void copyClosedFile(const QString& source, const QString& target) {
    QString reason;
    if (!DurableFile::copyOver(source, target, &reason))
        throwCopyError(QStringLiteral("无法写入备份文件 %1（%2）。").arg(target, reason));
}

// The backup is already complete: its log entry and date wait for a lock another copy of the
// program may hold, and giving up on them never turns the backup into a failure.
void recordBackup(const QString& event) {
    for (int attempt = 0; attempt < kRecordAttempts; ++attempt) {
        try {
            Transaction transaction(*dbConn);
            dbConn->execute(
                QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES (?, ?, ?, ?)"),
                {dateTimeText(currentDateTime()), currUserName, int(LogMessage), event});
            dbConn->execute(QStringLiteral("UPDATE publicSet SET BackupFromDate = ?"),
                            {dateText(currentDateTime().date())});
            transaction.commit();
            return;
        } catch (const AppError&) {
            // Busy or locked: the engine already waited its timeout; try again.
        }
    }
}

} // namespace

QString automaticTarget(const QString& folder, const QDateTime& moment) {
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    return base + moment.toString(QStringLiteral("yyyy-MM-dd HH_mm_ss")) + QStringLiteral("[V") +
           softVersion + QStringLiteral("].KVB");
}

bool isDue(const QString& fromDate, const QString& days, const QDate& today) {
    const QDate from = QDate::fromString(fromDate.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid())
        return true;
    return from.daysTo(today) >= days.trimmed().toLongLong();
}

void copyDataFile(const QString& target, bool automatic) {
    // The connection is replaced below: work still under way on it must finish first.
    if (dbConn->inTransaction())
        throw AppError(QStringLiteral("数据正在保存中，请稍后再备份。"), QStringLiteral("Tenvora"), -1);
    dbConn->close();
    std::optional<AppError> failure;
    try {
        copyClosedFile(dataFilePath(), target);
    } catch (const AppError& error) {
        failure = error;
    }
    if (openDataFile(2) != DataFileResult::Opened)
        throw failure
            ? *failure
            : AppError(QStringLiteral("备份后无法重新打开数据文件。"), QStringLiteral("Tenvora"), -1);
    if (failure)
        throw *failure;
    recordBackup((automatic ? QStringLiteral("系统自动") : QStringLiteral("用户手动")) +
                 QStringLiteral("备份") + softVersion + QStringLiteral("版本数据 至“") + target +
                 QStringLiteral("”"));
}

void autoBackup() {
    try {
        const RecordSet settings = dbConn->query(QStringLiteral(
            "SELECT BackupOpend, BackupFromDate, BackupPath, BackupTimes, BackUpMsg FROM publicSet LIMIT 1"));
        if (settings.isEmpty() || settings.integer(0, QStringLiteral("BackupOpend")) == 0)
            return;
        const QDateTime now = currentDateTime();
        if (!isDue(settings.text(0, QStringLiteral("BackupFromDate")),
                   settings.text(0, QStringLiteral("BackupTimes")), now.date()))
            return;
        const QString folder = settings.text(0, QStringLiteral("BackupPath")).trimmed();
        if (folder.isEmpty() || !QDir(folder).exists()) {
            MessageBox::warning(
                QStringLiteral("指定的系统自动备份数据目录“") + folder +
                    QStringLiteral(
                        "” 不存在，请点主界面点“系统”--“备份数据”，重新指定系统自动备份的保存目录。"),
                QStringLiteral("自动备份未完成"));
            writeLog(QStringLiteral("指定的系统自动备份数据目录“") + folder +
                         QStringLiteral("” "
                                        "不存在，自动备份失败！(点主界面点“系统”--"
                                        "“备份数据”，重新指定系统自动备份的保存目录)"),
                     LogWarning);
            return;
        }
        const QString target = automaticTarget(folder, now);
        copyDataFile(target, true);
        if (settings.integer(0, QStringLiteral("BackUpMsg")) != 0) {
            const QString done =
                QStringLiteral("系统自动备份") + softVersion + QStringLiteral("版本数据 至“") + target +
                QStringLiteral("” 成功，建议保存到U盘或其他电脑中，用于电脑硬盘损坏、丢失情况下的数据恢复。");
            if (MessageBox::show(
                    done + QStringLiteral(
                               "\r\n\r\n点“取消”按钮，下次自动备份后不再跳出此对话框，只记录到日志中。"),
                    QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Information,
                    QStringLiteral("备份数据成功")) == QMessageBox::Cancel)
                dbConn->execute(QStringLiteral("UPDATE publicSet SET BackUpMsg = 0"));
        }
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("自动备份数据"), QString(), nullptr, ReportVariant::Full});
    }
}

} // namespace BackupEngine
