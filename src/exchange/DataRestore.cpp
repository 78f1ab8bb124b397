#include "DataRestore.h"

#include "AppError.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "BackupEngine.h"
#include "Clock.h"
#include "DataFile.h"
#include "DataFileKey.h"
#include "DataFileSchema.h"
#include "Database.h"
#include "FileDialogs.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "Session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

const QString kInUse = QStringLiteral(
    "数据文件正在被其他程序使用，或上次的修改没有完成，数据没有恢复。请关闭其他使用该数据文件的程序后再试。");

QString supportFolder() {
    return appPath + QStringLiteral("Support/");
}

// Where the chosen copy waits beside the data file until it takes its name: a name
// of this copy of the program's own, claimed while it waits, so that another copy's
// restore or start-up leaves it alone. A start-up after a crash removes it.
QString stagedPath() {
    return dataFilePath() + QStringLiteral(".partial") + QString::number(::getpid());
}

DurableFile::FileClaim stagedClaim;

void removeStaged() {
    QFile::remove(stagedPath());
    stagedClaim.release();
}

// Reads the copy with the install's key (or the built-in one, for an older copy);
// an error says why it cannot serve.
void checkCopy(const QString& path) {
    Database copy;
    DataFileKey::openForReading(copy, path, supportFolder());
    checkDataFileContents(copy, true);
    checkDataFileSchema(copy);
}

// The restored file, read only, so that nothing can be rolled into it before it is proved.
bool readsAsDataFile(const QString& path) {
    try {
        Database restored;
        DataFileKey::openForReading(restored, path, supportFolder());
        checkDataFileContents(restored, false);
        checkDataFileSchema(restored);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

bool isBusy(const AppError& error) {
    const qint64 code = -error.number() & 0xff;
    return code == 5 || code == 6; // busy or locked
}

// The check of a large copy reads all of it (seconds at a million suppliers):
// the pointer shows that the program is at work meanwhile.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

void refuse(const QString& text) {
    MessageBox::error(text, QStringLiteral("错误"));
}

// Takes the chosen file beside the data file and proves it, so that what was
// checked is exactly what takes the data file's place. False after telling why.
bool stageCopy(const QString& chosen) {
    if (BackupEngine::isForbiddenTarget(chosen)) {
        refuse(QStringLiteral("所选文件是系统正在使用的数据文件，不能用于恢复。"));
        return false;
    }
    removeStaged();
    QString reason;
    QString problem;
    {
        BusyPointer busy;
        DurableFile::CopySide failed = DurableFile::CopySide::None;
        if (!DurableFile::copyNew(chosen, stagedPath(), &reason, &failed, &stagedClaim)) {
            problem = failed == DurableFile::CopySide::Source
                          ? QStringLiteral("无法读取所选文件“") + chosen + QStringLiteral("”（") + reason +
                                QStringLiteral("），数据没有恢复。")
                          : QStringLiteral("无法在数据文件所在的文件夹中写入所选文件的副本“") + stagedPath() +
                                QStringLiteral("”（") + reason + QStringLiteral("），数据没有恢复。");
        } else {
            try {
                checkCopy(stagedPath());
            } catch (const AppError& error) {
                removeStaged();
                problem = QStringLiteral("所选文件不能用于恢复：") + error.description();
            }
        }
    }
    if (!problem.isEmpty()) {
        refuse(problem);
        return false;
    }
    return true;
}

bool confirmed(const QString& chosen, const QString& keep) {
    return MessageBox::show(QStringLiteral("恢复数据将用“") + chosen +
                                QStringLiteral("”替换现在的全部数据。\n\n现在的数据会先保存到“") + keep +
                                QStringLiteral("”。\n\n确实要恢复吗？"),
                            QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                            QStringLiteral("恢复数据"), QMessageBox::No) == QMessageBox::Yes;
}

// The steps after the data file is held: keeps the present data, renames the
// staged copy over the data file and proves the result. An empty result means the
// copy is in place; otherwise the data file holds the present data again and the
// text says which step failed.
QString replaceHeldDataFile(QFile& present, const QString& keep) {
    try {
        BackupEngine::placeCheckedCopy(present, keep, false);
    } catch (const AppError& error) {
        return QStringLiteral("无法保存现在的数据到“") + keep + QStringLiteral("”，数据没有恢复：") +
               error.description();
    }
    QString reason;
    // Let go before the copy becomes the data file: closing the claim's descriptor
    // afterwards would drop the database's own locks on it.
    stagedClaim.release();
    if (!DurableFile::rename(stagedPath(), dataFilePath(), true, &reason))
        return QStringLiteral("无法替换数据文件（") + reason + QStringLiteral("），现在的数据没有改变。");
    if (readsAsDataFile(dataFilePath()))
        return QString();
    if (!DurableFile::copyOver(keep, dataFilePath(), &reason))
        return QStringLiteral("恢复后的数据文件无法打开，也无法放回原来的数据（") + reason +
               QStringLiteral("）。原来的数据保存在“") + keep + QStringLiteral("”。");
    return QStringLiteral("恢复后的数据文件无法打开，已放回原来的数据。");
}

// Holds the data file from the copy of the present data to the last rename, so that
// no other copy of the program can change it meanwhile or leave a journal that the
// restored file would take for its own.
QString replaceDataFile(Database& db, const QString& keep) {
    // Opened before the hold and closed after it: closing the file drops this program's locks on it.
    QFile present(dataFilePath());
    if (!present.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取现在的数据文件（") + present.errorString() +
               QStringLiteral("），数据没有恢复。");
    try {
        BusyPointer busy;
        FileHold hold(db, FileHold::Kind::Exclusive);
        // Another copy of the program restored meanwhile: its file is not this one's to replace.
        if (db.fileReplaced())
            return kInUse;
        return replaceHeldDataFile(present, keep);
    } catch (const AppError& error) {
        if (isBusy(error))
            return kInUse;
        return QStringLiteral("无法锁定数据文件（") + error.description() +
               QStringLiteral("），数据没有恢复。");
    }
}

} // namespace

bool restoreDataFile(QWidget* parent, const Session& session, const QString& suggestedCopy) {
    if (session.userLevel() != SuperAdministrator) {
        MessageBox::warning(QStringLiteral("只有超级管理员才能恢复数据！"), QStringLiteral("警告"));
        return false;
    }
    const QString start = suggestedCopy.isEmpty() ? QDir::homePath() : suggestedCopy;
    const QString chosen = FileDialogs::openFileName(parent, QStringLiteral("恢复数据"), start,
                                                     QStringLiteral("Tenvora数据格式(*.KVB);;所有文件(*)"));
    if (chosen.isEmpty() || !stageCopy(chosen))
        return false;
    const QString keep = movedDataFilePath(QDir::homePath(), currentDateTime());
    if (!confirmed(chosen, keep)) {
        removeStaged();
        return false;
    }
    if (BackupEngine::savingUnderWay(session.db())) {
        removeStaged();
        MessageBox::warning(QStringLiteral("数据正在保存中，请稍后再恢复。"));
        return false;
    }

    // A restore cut off earlier left its unfinished copy of the present data.
    BackupEngine::removeStalePartials(QDir::homePath());
    const QString failure = replaceDataFile(session.db(), keep);
    removeStaged();
    session.db().close();
    if (openDataFile(session.connectionSlot(), 2) != DataFileResult::Opened)
        return false; // the program is ending
    if (!failure.isEmpty()) {
        writeLog(QStringLiteral("恢复数据失败，来自“") + chosen + QStringLiteral("”：") + failure, LogError);
        refuse(failure);
        return false;
    }
    QFile::remove(newMarkerPath());
    writeLog(QStringLiteral("恢复数据，来自“") + chosen + QStringLiteral("”"), LogMessage);
    MessageBox::information(QStringLiteral("数据恢复成功。恢复前的数据已保存到“") + keep +
                                QStringLiteral("”。\n\n系统将重新登录，以读取恢复后的数据。"),
                            QStringLiteral("恢复数据"));
    return true;
}
