#include "DataFileRekey.h"

#include "AppError.h"
#include "AtomicFile.h"
#include "DataFileKey.h"
#include "DataFilePaths.h"
#include "Database.h"
#include "OffThreadWork.h"
#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DataFileRekey {

namespace {

const QString kSource = QStringLiteral("DataFileRekey");

// Another copy of the program that re-keys the file replaces it once; a file still
// replaced after that many tries is being changed by something else.
constexpr int kAttempts = 3;

// Where each step ends in the whole re-key, in thousandths: about as long as each
// takes (the copy encrypts every page, the check decrypts every page again).
constexpr int kCopyEnd = 700;
constexpr int kSyncEnd = 740;
constexpr int kCheckEnd = 990;
constexpr int kReplaceEnd = 1000;

std::function<void(Step)>& stepHook() {
    static std::function<void(Step)> hook;
    return hook;
}

AppError rekeyError(const QString& description) {
    return AppError(description, kSource, -1);
}

// An error's description inside the parentheses of another's.
QString reasonOf(const AppError& error) {
    QString reason = error.description();
    while (reason.endsWith(u'。'))
        reason.chop(1);
    return reason;
}

// Whether the install's key opens the data file: true when one of its forms does, false
// when each is refused as the key's (or the INI file holds none). Tried on a connection
// that may write: a change cut off by a crash left its journal beside the file, and only
// such a connection rolls it back before reading; one that may only read would fail on
// the file and take the key for the wrong one. A file in use, or one that fails for any
// other reason, throws that failure: it says nothing of the key, and a busy file taken
// for one without the key would next be read with the built-in key and called the key's.
bool alreadySecured(const QString& dataFile, const QString& supportFolder) {
    for (const QByteArray& own : DataFileKey::ownKeys(supportFolder)) {
        try {
            Database db;
            db.open(dataFile, own);
            return true;
        } catch (const AppError& error) {
            if (DataFileKey::refusalOf(error, dataFile) != DataFileKey::Refusal::Key)
                throw DataFileKey::explained(error, supportFolder, dataFile);
        }
    }
    return false;
}

void removeStaged(const QString& staged) {
    QFile::remove(staged);
    QFile::remove(staged + QStringLiteral("-journal"));
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A new, empty, owner-only file; a file or link found at the path is not followed.
void createEmpty(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw rekeyError(QStringLiteral("无法复制数据文件以更换密钥（%1）。").arg(systemReason()));
    // The umask only takes bits away; this makes sure the mode is exactly owner-only.
    const bool ownerOnly = ::fchmod(descriptor, 0600) == 0;
    const QString reason = systemReason();
    ::close(descriptor);
    if (!ownerOnly)
        throw rekeyError(QStringLiteral("无法复制数据文件以更换密钥（%1）。").arg(reason));
}

void syncFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && DurableFile::syncFile(descriptor);
    const QString reason = systemReason();
    if (descriptor >= 0)
        ::close(descriptor);
    if (!synced)
        throw rekeyError(QStringLiteral("无法将更换密钥后的数据文件写入磁盘（%1）。").arg(reason));
}

std::pair<quint64, quint64> identity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {0, 0};
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

// Tells the steps to the hook and their progress to `progress`, each change once.
class Steps {
public:
    explicit Steps(const Progress& progress)
        : m_progress(progress) {}

    // Starts a step that takes the whole re-key from `from` to `to` thousandths.
    void begin(Step step, int from, int to) {
        if (stepHook())
            stepHook()(step);
        m_step = step;
        m_from = from;
        m_to = to;
        tell(from);
    }
    // `done` of `total` of the step.
    void advance(qint64 done, qint64 total) {
        if (total > 0)
            tell(m_from + int((m_to - m_from) * std::min(done, total) / total));
    }

private:
    void tell(int permille) {
        if (!m_progress || (m_step == m_toldStep && permille == m_told))
            return;
        m_toldStep = m_step;
        m_told = permille;
        m_progress(m_step, permille);
    }

    const Progress& m_progress;
    Step m_step = Step::WriteKey;
    int m_from = 0;
    int m_to = 0;
    Step m_toldStep = Step::WriteKey;
    int m_told = -1;
};

// The install's key: the one in the INI file, or a new one written there first.
QByteArray installKey(const QString& supportFolder, Steps& steps) {
    const QByteArray own = DataFileKey::configured(supportFolder);
    if (!own.isEmpty())
        return own;
    steps.begin(Step::WriteKey, 0, 0);
    const QByteArray made = DataFileKey::makeRandom();
    DataFileKey::store(supportFolder, made);
    return made;
}

// The staged copy opens with the key, every page of it passes SQLite's quick check
// (which decrypts it and checks its authentication code), it holds as many pages as
// the data file, every table and the settings row.
void checkStaged(const QString& staged, const QByteArray& key, qint64 pages, Steps& steps) {
    QString problem;
    try {
        Database check;
        check.openForReading(staged, key);
        // The check reads the pages in use, not the free ones: its end is told when it ends.
        if (!check.quickCheck([&](qint64 done, qint64 total) { steps.advance(done, total); }))
            problem = QStringLiteral("快速检查没有通过");
        else if (check.pageCount() != pages)
            problem = QStringLiteral("页数与数据文件不符");
        else
            checkDataFileTables(check);
    } catch (const AppError& error) {
        problem = reasonOf(error);
    }
    if (!problem.isEmpty())
        throw rekeyError(
            QStringLiteral("更换密钥后的数据文件没有通过检查（%1），数据文件没有改变。").arg(problem));
    steps.advance(1, 1);
}

// Re-keys the data file that `hold` holds exclusively, reading it through `hold`.
void rekeyHeldFile(Database& hold, const QString& dataFile, const QString& supportFolder, Steps& steps) {
    const QString staged = stagedPath(dataFile);
    // Only a copy of the program that holds the data file works on the staged copy: one
    // found now was left by a start that was cut off.
    removeStaged(staged);
    try {
        const QByteArray key = installKey(supportFolder, steps);
        steps.begin(Step::Copy, 0, kCopyEnd);
        createEmpty(staged);
        {
            Database copy;
            copy.open(staged, key);
            try {
                hold.copyPagesInto(copy, [&](qint64 done, qint64 total) { steps.advance(done, total); });
            } catch (const AppError& error) {
                throw rekeyError(QStringLiteral("无法复制数据文件以更换密钥（%1）。").arg(reasonOf(error)));
            }
        }
        steps.begin(Step::Sync, kCopyEnd, kSyncEnd);
        syncFile(staged);
        steps.advance(1, 1);
        steps.begin(Step::Check, kSyncEnd, kCheckEnd);
        checkStaged(staged, key, hold.pageCount(), steps);
        steps.begin(Step::Replace, kCheckEnd, kReplaceEnd);
        QString reason;
        if (!DurableFile::rename(staged, dataFile, true, &reason))
            throw rekeyError(QStringLiteral("无法替换数据文件以更换密钥（%1）。").arg(reason));
        steps.advance(1, 1);
    } catch (...) {
        // The data file is as it was and still opens with the built-in key.
        removeStaged(staged);
        throw;
    }
}

} // namespace

QString stagedPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".rekey");
}

void setStepHook(std::function<void(Step step)> hook) {
    stepHook() = std::move(hook);
}

void secureDataFile(const QString& dataFile, const QString& supportFolder, const Progress& progress) {
    Steps steps(progress);
    for (int attempt = 1;; ++attempt) {
        const QByteArray own = DataFileKey::configured(supportFolder);
        const auto identityBefore = identity(dataFile);
        // Another copy of the program gave the file its key meanwhile (its new file or its
        // key came while this one waited): look again.
        const auto changed = [&] {
            return identity(dataFile) != identityBefore || DataFileKey::configured(supportFolder) != own;
        };
        try {
            if (alreadySecured(dataFile, supportFolder))
                return;
        } catch (const AppError&) {
            if (changed() && attempt < kAttempts)
                continue;
            throw;
        }
        // Held from the first step to the rename: no other copy of the program changes
        // the file or works on the staged copy meanwhile, and a hot journal is rolled
        // back before the copy. The hold's connection also reads the file for the copy.
        Database hold;
        try {
            hold.open(dataFile, DataFileKey::builtIn());
            hold.holdExclusivelyUntilClosed();
        } catch (const AppError& error) {
            if (changed() && attempt < kAttempts)
                continue;
            throw DataFileKey::explained(error, supportFolder, dataFile);
        }
        // The lock was had on a file that another copy of the program has since re-keyed and renamed over it.
        if (hold.fileReplaced()) {
            if (attempt < kAttempts)
                continue;
            throw rekeyError(QStringLiteral("数据文件正被其他程序占用（已锁定），请稍后再试。"));
        }
        // A file that is not a data file is refused as it is, before anything is written.
        checkDataFileTables(hold);
        rekeyHeldFile(hold, dataFile, supportFolder, steps);
        return;
    }
}

void secureDataFileWhileEventsRun(const QString& dataFile, const QString& supportFolder,
                                  const Progress& progress, const std::function<void()>& meanwhile) {
    if (!QCoreApplication::instance()) {
        if (meanwhile)
            meanwhile();
        secureDataFile(dataFile, supportFolder, progress);
        return;
    }
    // The progress is told on this thread, in the order the re-key told it.
    QObject here;
    const Progress relay = [&here, &progress](Step step, int permille) {
        if (progress)
            ThreadHandOver::post(&here, [&progress, step, permille] { progress(step, permille); });
    };
    // Input waits until the start-up goes on; painting does not, also while the key is
    // tried on a file that another copy holds. The re-key tells its steps through the
    // relay above, so the work's own permille is not used.
    OffThreadWork::run([&](const OffThreadWork::Tell&) { secureDataFile(dataFile, supportFolder, relay); },
                       {}, OffThreadWork::Input::Waits, meanwhile);
}

} // namespace DataFileRekey
