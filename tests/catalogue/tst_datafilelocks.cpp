#include "AppState.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "GuardedVfs.h"
#include "LoadProgress.h"
#include "MessageBoxRecorder.h"
#include "PasswordHash.h"
#include "TestDataFile.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSemaphore>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Where SQLite's unix layer places its locks: one byte for the reserved lock, then the
// range that readers share and a writer holds alone.
constexpr qint64 kReservedByte = 0x40000001;
constexpr qint64 kFirstSharedByte = 0x40000002;

// A record lock that the system holds for this process (/proc/locks).
struct RecordLock {
    bool write = false;
    qint64 start = 0;
    qint64 end = -1; // -1: to the end of the file
    bool covers(qint64 byte) const { return start <= byte && (end < 0 || byte <= end); }
};

QList<RecordLock> recordLocksOf(const GuardedVfs::HeldLock& file) {
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // "1: POSIX  ADVISORY  WRITE 4711 fe:00:10952715 1073741825 1073741825"
    const QByteArray identity = QByteArray::number(major(file.device), 16).rightJustified(2, '0') + ':' +
                                QByteArray::number(minor(file.device), 16).rightJustified(2, '0') + ':' +
                                QByteArray::number(file.inode);
    const QByteArray pid = QByteArray::number(::getpid());
    QList<RecordLock> locks;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Locks waited for are listed with "->" and carry one field more.
        if (fields.size() != 8 || fields.at(1) != "POSIX" || fields.at(4) != pid || fields.at(5) != identity)
            continue;
        locks.append({fields.at(3) == "WRITE", fields.at(6).toLongLong(),
                      fields.at(7) == "EOF" ? -1 : fields.at(7).toLongLong()});
    }
    return locks;
}

// Compares, before and after every change of lock of any connection of the process,
// the locks that its connections count themselves as holding with the record locks the
// system holds for it: a lock dropped underneath them shows at the next change.
class LockWatch {
public:
    LockWatch() {
        GuardedVfs::setLockWatchForTesting([this](const std::vector<GuardedVfs::HeldLock>& held) {
            for (const GuardedVfs::HeldLock& file : held) {
                if (file.level < 1)
                    continue;
                const QList<RecordLock> locks = recordLocksOf(file);
                const bool shared = std::any_of(locks.begin(), locks.end(), [](const RecordLock& lock) {
                    return lock.covers(kFirstSharedByte);
                });
                const bool reserved = std::any_of(locks.begin(), locks.end(), [](const RecordLock& lock) {
                    return lock.write && lock.covers(kReservedByte);
                });
                const std::lock_guard<std::mutex> lock(m_mutex);
                ++m_checks;
                if (!shared || (file.level >= 2 && !reserved))
                    m_dropped << QStringLiteral("level %1 held, the system holds %2 lock(s)")
                                     .arg(file.level)
                                     .arg(locks.size());
            }
        });
    }
    ~LockWatch() { GuardedVfs::setLockWatchForTesting({}); }
    LockWatch(const LockWatch&) = delete;
    LockWatch& operator=(const LockWatch&) = delete;

    QStringList dropped() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_dropped;
    }
    int checks() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_checks;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_dropped;
    int m_checks = 0;
};

} // namespace

// The program's start, its login and the loads of the lists that follow, with every lock
// the program holds on the data file watched: none is dropped while it is held. A
// reading transaction of the test's own is open while the lists load, so that anything
// a load does to the file's descriptors shows.
class tst_DataFileLocks : public QObject {
    Q_OBJECT

private slots:
    void noLockIsDroppedFromTheStartToTheLoadedLists() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        const LockWatch watch;

        QPointer<frmSplash> splash = new frmSplash(data.session());
        splash->start(); // the first start: the data file is given the install's key
        QPointer<frmLogin> login = splash->loginWindow();
        QVERIFY(login);
        QTRY_VERIFY(splash.isNull());
        data.db().execute(QStringLiteral("INSERT INTO Users (Name, Class, Password) VALUES ('clerk', ?, ?)"),
                          {int(SuperAdministrator), PasswordHash::hash(QStringLiteral("Pass1"))});

        // The loads wait until the test's reading transaction is open.
        QSemaphore gate;
        std::atomic<int> loadsStarted{0};
        std::atomic<int> loadsDone{0};
        LoadHold::setForTesting([&](LoadHold::Point point) {
            if (point == LoadHold::Point::AfterReading) {
                ++loadsDone;
                return;
            }
            ++loadsStarted;
            if (gate.tryAcquire(1, 60000))
                gate.release();
        });
        Database reader;
        std::optional<FileHold> reading;
        std::unique_ptr<frmMain> window;
        frmLogin::setMainWindowOpener([&](frmLogin* from) {
            window = std::make_unique<frmMain>(data.session());
            return window->loadWindow(from);
        });
        control<QComboBox>(login, QStringLiteral("comUsers"))->setEditText(QStringLiteral("clerk"));
        control<QLineEdit>(login, QStringLiteral("txtPassword"))->setText(QStringLiteral("Pass1"));
        login->cmd_OK_Click();
        QVERIFY(window);
        // Once the login is recorded (after the main window), the test reads on while the lists load.
        frmLogin::finishRecords();
        QCOMPARE(data.db()
                     .query(QStringLiteral("SELECT loginCount FROM Users WHERE Name = 'clerk'"))
                     .integer(0, QStringLiteral("loginCount")),
                 1);
        DataFileKey::open(reader, data.dataFile(), data.supportFolder());
        reading.emplace(reader, FileHold::Kind::Read);
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(loadsStarted > 0 && loadsDone == loadsStarted, 60000);
        reading.reset();
        reader.close();
        LoadHold::setForTesting({});

        QVERIFY(watch.checks() > 0);
        QCOMPARE(watch.dropped(), QStringList());
        QCOMPARE(boxes.texts(), QStringList());
        window.reset();
        if (login) {
            login->frmLoginEnd = false;
            delete login;
        }
        data.db().close();
    }
};

QTEST_MAIN(tst_DataFileLocks)
#include "tst_datafilelocks.moc"
