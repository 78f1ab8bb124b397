/*
 * Drives frmLogin through its slots and its named child controls against a fresh TestDataFile,
 * with a fixed clock and a main-window opener that only closes the login window. Most tests insert
 * a Users row, type a name and password, and call cmd_OK_Click. They then call
 * frmLogin::finishRecords to wait for the login record that is written on its own thread. Finally
 * they check the session fields, the Users row, the Log table and the boxes that
 * MessageBoxRecorder caught. OnDisable catches the moment the window disables itself during a
 * click, so a test can change the file at that point.
 */
#include "AppState.h"
#include "BackgroundPriority.h"
#include "Clock.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "LoginRecord.h"
#include "LoweredReaders.h"
#include "MessageBoxRecorder.h"
#include "PasswordHash.h"
#include "PicturePanel.h"
#include "TestDataFile.h"
#include "frmLogin.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

// The window's controls by name.
namespace {

PicturePanel* Picture1(const QObject* window) {
    return control<PicturePanel>(window, QStringLiteral("Picture1"));
}

QComboBox* comUsers(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comUsers"));
}

QLineEdit* txtPassword(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtPassword"));
}

} // namespace

// Runs an action once, when the watched window is disabled.
struct OnDisable : QObject {
    // Filters the window's events; in each test it is declared after the window, so it is
    // destroyed first.
    OnDisable(QWidget* window, std::function<void()> action)
        : m_action(std::move(action)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a change that leaves the window disabled counts; re-enabling is ignored, and ran
        // limits the action to one call even if the window is disabled again.
        if (!ran && event->type() == QEvent::EnabledChange && !static_cast<QWidget*>(watched)->isEnabled()) {
            ran = true;
            m_action();
        }
        // Returning false passes every event on, so the window behaves as it would without the
        // filter.
        return false;
    }
    // Tests read this to prove the window really was disabled during the click.
    bool ran = false;

private:
    std::function<void()> m_action;
};

class tst_Login : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 12, 1), QTime(8, 30, 0))};

    // Ordered by ID, so row 0 is the earliest entry written.
    static RecordSet logRows() {
        return TestDataFile::current().db().query(QStringLiteral("SELECT * FROM Log ORDER BY ID"));
    }
    static RecordSet account(const QString& name) {
        return TestDataFile::current().db().query(QStringLiteral("SELECT * FROM Users WHERE Name = ?"),
                                                  {name});
    }

private slots:
    // Every login window shares the fixed clock and this opener; on success the login window
    // closes and the opener reports that the main window opened.
    void initTestCase() {
        Clock::setInstance(&m_clock);
        frmLogin::setMainWindowOpener([](frmLogin* login) {
            login->close();
            return true;
        });
    }
    // Unhooks the clock so nothing reads m_clock after the test object goes.
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    // stored "hash:Pass1" stores PasswordHash::hash("Pass1"), "null" stores SQL NULL, and any
    // other text is stored as plain text; warningsLogged is the count of Log rows expected after a
    // refusal.
    void attempts_data() {
        QTest::addColumn<QString>("stored"); // "hash:<pw>", a plain text, or "null"
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<QString>("message"); // empty: the login succeeds
        QTest::addColumn<int>("warningsLogged");

        QTest::newRow("right password") << "hash:Pass1" << 2 << "clerk"
                                        << "Pass1"
                                        << "" << 0;
        // The typed name is trimmed and matched regardless of case.
        QTest::newRow("name in other case with blanks") << "hash:Pass1" << 2 << "  CLERK "
                                                        << "Pass1"
                                                        << "" << 0;
        QTest::newRow("apostrophe removed from the name") << "hash:Pass1" << 2 << "cl'erk"
                                                          << "Pass1"
                                                          << "" << 0;
        QTest::newRow("wrong password") << "hash:Pass1" << 2 << "clerk"
                                        << "pass1"
                                        << "密码不正确，请重试！" << 1;
        // A Chinese character is refused before the password is checked, and no log entry is
        // written.
        QTest::newRow("chinese character") << "hash:Pass1" << 2 << "clerk"
                                           << "密码1"
                                           << "非法字符，请不要使用汉字字符！" << 0;
        QTest::newRow("unknown account") << "hash:Pass1" << 2 << "nobody"
                                         << "Pass1"
                                         << "不存在的用户！" << 0;
        QTest::newRow("empty name") << "hash:Pass1" << 2 << "  "
                                    << "Pass1"
                                    << "请先填写用户名！" << 0;
        // A plain stored password still logs in; the success branch then requires the row to hold
        // a hash of it.
        QTest::newRow("old plain password") << "Plain9" << 1 << "clerk"
                                            << "Plain9"
                                            << "" << 0;
        QTest::newRow("old plain password, wrong") << "Plain9" << 1 << "clerk"
                                                   << "plain9"
                                                   << "密码不正确，请重试！" << 1;
        // A NULL password matches only an empty typed password: typing "x" is a wrong password.
        QTest::newRow("null password is empty") << "null" << 1 << "clerk"
                                                << ""
                                                << "" << 0;
        QTest::newRow("null password, something typed") << "null" << 1 << "clerk"
                                                        << "x"
                                                        << "密码不正确，请重试！" << 1;
        // A level of 7 is refused even with the right password, and the refusal is logged as a
        // warning.
        QTest::newRow("level outside 1 to 3") << "hash:Pass1" << 7 << "clerk"
                                              << "Pass1"
                                              << "该用户的级别无效，无法登录！请与超级管理员联系。" << 1;
    }
    void attempts() {
        QFETCH(QString, stored);
        QFETCH(int, level);
        QFETCH(QString, typedName);
        QFETCH(QString, typedPassword);
        QFETCH(QString, message);
        QFETCH(int, warningsLogged);

        TestDataFile data;
        const QVariant password = stored == u"null"             ? QVariant()
                                  : stored.startsWith(u"hash:") ? QVariant(PasswordHash::hash(stored.mid(5)))
                                                                : QVariant(stored);
        // Starting at count 4 with a known lastLogin lets the success branch check that the count
        // becomes 5 and that the session gets the previous lastLogin.
        data.db().execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount, lastLogin) "
                                         "VALUES ('clerk', ?, ?, 4, '2026-11-30 17:00:00')"),
                          {level, password});
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        comUsers(&login)->setEditText(typedName);
        txtPassword(&login)->setText(typedPassword);
        login.cmd_OK_Click();
        // A login is recorded once the window that follows has painted, on a thread of its own.
        frmLogin::finishRecords();

        const RecordSet row = account(QStringLiteral("clerk"));
        const RecordSet log = logRows();
        // On success the session keeps the lastLogin from before this login, while the row gets
        // the clock's time. The stored password is rewritten as a hash that verifies the typed
        // text.
        if (message.isEmpty()) {
            QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(u'|')));
            QCOMPARE(data.userName, QStringLiteral("clerk"));
            QCOMPARE(data.userLevel, level);
            QCOMPARE(data.loginCount, 5);
            QCOMPARE(data.lastLoginTime, QDateTime(QDate(2026, 11, 30), QTime(17, 0)));
            QCOMPARE(row.integer(0, QStringLiteral("loginCount")), 5);
            QCOMPARE(row.text(0, QStringLiteral("lastLogin")), QStringLiteral("2026-12-01 08:30:00"));
            QVERIFY(PasswordHash::isHash(row.text(0, QStringLiteral("Password"))));
            QVERIFY(PasswordHash::verify(row.text(0, QStringLiteral("Password")), typedPassword));
            QCOMPARE(log.rowCount(), 1);
            QCOMPARE(log.text(0, QStringLiteral("Event")), QStringLiteral("登录系统"));
            QCOMPARE(log.text(0, QStringLiteral("userName")), QStringLiteral("clerk"));
            QVERIFY(!login.frmLoginEnd);
        } else {
            QCOMPARE(boxes.texts(), QStringList{message});
            QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Warning);
            QVERIFY(control<QPushButton>(&login, QStringLiteral("cmd_OK"))->isEnabled());
            QVERIFY(login.isEnabled());
            QCOMPARE(data.userLevel, 0);
            QCOMPARE(row.integer(0, QStringLiteral("loginCount")), 4);
            QCOMPARE(log.rowCount(), warningsLogged);
            if (warningsLogged) {
                // Warning entries are stored with theType 2, and a wrong password is logged under
                // the name as it was typed.
                QCOMPARE(log.integer(0, QStringLiteral("theType")), 2);
                if (message == u"密码不正确，请重试！") {
                    QCOMPARE(log.text(0, QStringLiteral("Event")),
                             QStringLiteral("用户 ") + typedName + QStringLiteral(" 输入密码错误"));
                    QCOMPARE(log.text(0, QStringLiteral("userName")), typedName);
                }
            }
            QVERIFY(login.frmLoginEnd);
            // A refused plain password is not turned into a hash.
            if (!stored.startsWith(u"hash:") && stored != u"null")
                QCOMPARE(row.text(0, QStringLiteral("Password")), stored);
        }
    }

    // The other connection adds 1 while the window is disabled. The expected 6 (4 + 1 + 1) shows
    // the login adds to the stored count; writing back the count it read plus one would leave 5.
    // The session also gets 6, read back after the write.
    void loginsOfTwoCopiesBothCount() {
        TestDataFile data;
        data.db().execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount) "
                                         "VALUES ('clerk', 2, ?, 4)"),
                          {PasswordHash::hash(QStringLiteral("Pass1"))});
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        comUsers(&login)->setEditText(QStringLiteral("clerk"));
        txtPassword(&login)->setText(QStringLiteral("Pass1"));
        // Another copy logs the same account in after this one has read the account and before
        // it records the login (the window is disabled in between).
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        OnDisable otherLogsIn(&login, [&other] {
            other.execute(
                QStringLiteral("UPDATE Users SET loginCount = loginCount + 1 WHERE Name = 'clerk'"));
        });
        login.cmd_OK_Click();
        // Proves the update ran inside the click, between the account being read and the login
        // being recorded.
        QVERIFY(otherLogsIn.ran);
        frmLogin::finishRecords();
        QCOMPARE(account(QStringLiteral("clerk")).integer(0, QStringLiteral("loginCount")), 6);
        QCOMPARE(data.loginCount, 6);
    }

    // The password's slow hash is checked off the window's thread: the window handles
    // its events meanwhile, its buttons held, and the login goes on as before.
    void passwordCheckedWhileTheWindowAnswers() {
        TestDataFile data;
        // Hashes with the interactive cost, so verification is slow enough for the timer to fire
        // during it. The cost in force before is then restored for the rest of the test.
        const PasswordHash::Cost lowered = PasswordHash::cost();
        PasswordHash::setCost(PasswordHash::interactiveCost());
        const QString stored = PasswordHash::hash(QStringLiteral("Pass1"));
        PasswordHash::setCost(lowered);
        data.db().execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount) "
                                         "VALUES ('clerk', 2, ?, 4)"),
                          {stored});
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        comUsers(&login)->setEditText(QStringLiteral("clerk"));
        txtPassword(&login)->setText(QStringLiteral("Pass1"));
        auto* progress = control<QProgressBar>(&login, QStringLiteral("ProgressBar1"));
        bool handledWhileChecking = false;
        // A zero-interval timer fires each time the event loop runs; whenever it sees the bar at 3
        // during the check, all four buttons must be disabled.
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, &login, [&] {
            if (progress->value() == 3) {
                handledWhileChecking = true;
                for (const char* name : {"cmd_OK", "cmdCancel", "cmdJieMian", "FButton1"})
                    QVERIFY(!control<QPushButton>(&login, QLatin1String(name))->isEnabled());
            }
        });
        ticker.start();
        login.cmd_OK_Click();
        ticker.stop();
        // Proves the window's event loop ran while the password was being checked.
        QVERIFY(handledWhileChecking);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(data.userName, QStringLiteral("clerk"));
        frmLogin::finishRecords();
        // The Log row exists only after the record thread has been waited for.
        QCOMPARE(logRows().rowCount(), 1);
    }

    // The login's record waits for the file on a thread of its own: while another copy of
    // the program holds the file's write lock, the window's thread goes on handling its
    // events; once the lock is let go the record is made, and the session is given the
    // count as the file then holds it (the other copy's login counted too).
    void theRecordWaitsOffTheWindowsThread() {
        TestDataFile data;
        data.db().execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount) "
                                         "VALUES ('clerk', 2, ?, 4)"),
                          {PasswordHash::hash(QStringLiteral("Pass1"))});
        // The record waits as long as the test holds the lock, however slowly the test runs.
        data.db().setBusyTimeout(600000);
        Database other;
        other.open(data.dataFile(), DataFileKey::builtIn());
        // Held in an optional so the test can commit and end the transaction while the login
        // waits; until then the other connection keeps the write lock.
        std::optional<Transaction> otherWrites(std::in_place, other);
        other.execute(QStringLiteral("UPDATE Users SET loginCount = loginCount + 1 WHERE Name = 'clerk'"));

        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        comUsers(&login)->setEditText(QStringLiteral("clerk"));
        txtPassword(&login)->setText(QStringLiteral("Pass1"));
        // Returns even though the record cannot be written yet.
        login.cmd_OK_Click();
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, &login, [&ticks] { ++ticks; });
        ticker.start(1);
        // Timer ticks prove the window's thread keeps handling events while the record waits.
        QTRY_VERIFY(ticks >= 3);
        QCOMPARE(LoginRecord::unfinished(), 1);
        // From the other connection the Log is still empty: the record has written nothing.
        QCOMPARE(other.query(QStringLiteral("SELECT count(*) AS n FROM Log")).integer(0, QStringLiteral("n")),
                 0);

        otherWrites->commit();
        otherWrites.reset();
        // Committing frees the lock; finishRecords then waits for the pending record to be
        // written.
        frmLogin::finishRecords();
        QCOMPARE(LoginRecord::unfinished(), 0);
        QCOMPARE(logRows().rowCount(), 1);
        QCOMPARE(logRows().text(0, QStringLiteral("Event")), QStringLiteral("登录系统"));
        // The count is 4 + 1 from the other copy + 1 from this login.
        QCOMPARE(account(QStringLiteral("clerk")).integer(0, QStringLiteral("loginCount")), 6);
        QCOMPARE(data.loginCount, 6);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(u'|')));
    }

    // A lowered loader that holds the data file and gets no processor does not hold the
    // login's record: asked, it gives the file back, and the record is made without the
    // in-use message.
    void theRecordAsksTheLoadersBack() {
        TestDataFile data;
        data.db().execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount) "
                                         "VALUES ('clerk', 2, ?, 4)"),
                          {PasswordHash::hash(QStringLiteral("Pass1"))});
        data.db().setBusyTimeout(600000);
        // The loader's connection is opened the way the data file's own readers are.
        const auto open = data.db().readingOpener();
        std::promise<void> holding;
        std::atomic<bool> asked{false};
        std::atomic<bool> released{false};
        // The loader lowers its own priority, then starts a query. Inside the row callback it
        // reports that it holds the file. It then spins until the test releases it, noting whether
        // a give-back was requested.
        std::thread loader([&] {
            BackgroundPriority::lowerThisThread();
            Database reader;
            open(reader);
            reader.forEachRowView(QStringLiteral("SELECT count(*) FROM Users"), {}, [&](const RowView&) {
                holding.set_value();
                // Starved: it lets go only when the test releases it.
                while (!released) {
                    if (LoweredReaders::giveBackWanted())
                        asked = true;
                    std::this_thread::yield();
                }
                // Returning false ends the query, which lets the file go.
                return false;
            });
        });
        // Waits until the loader is inside its read, so the login meets a file that is held.
        holding.get_future().wait();
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        comUsers(&login)->setEditText(QStringLiteral("clerk"));
        txtPassword(&login)->setText(QStringLiteral("Pass1"));
        login.cmd_OK_Click();
        // The pending record asked the lowered readers to give the file back.
        QTRY_VERIFY(asked);
        // The record stays unfinished while the loader ignores the request.
        QCOMPARE(LoginRecord::unfinished(), 1);
        released = true;
        loader.join();
        frmLogin::finishRecords();
        QCOMPARE(logRows().rowCount(), 1);
        // Only this login counts here: 4 + 1.
        QCOMPARE(account(QStringLiteral("clerk")).integer(0, QStringLiteral("loginCount")), 5);
        QVERIFY(boxes.shown().isEmpty());
    }

    // A record that fails once the main window is shown is reported; the user stays logged in.
    void aFailedRecordIsReported() {
        TestDataFile data;
        data.db().execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount) "
                                         "VALUES ('clerk', 2, ?, 4)"),
                          {PasswordHash::hash(QStringLiteral("Pass1"))});
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        comUsers(&login)->setEditText(QStringLiteral("clerk"));
        txtPassword(&login)->setText(QStringLiteral("Pass1"));
        // The account goes before its login is recorded: no count is left to read back.
        OnDisable accountGoes(
            &login, [&data] { data.db().execute(QStringLiteral("DELETE FROM Users WHERE Name = 'clerk'")); });
        login.cmd_OK_Click();
        frmLogin::finishRecords();
        // The failure shows one error box that mentions the login count, while the session keeps
        // the user and the Log entry already written stays.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("登录次数")),
                 qPrintable(boxes.texts().first()));
        QCOMPARE(data.userName, QStringLiteral("clerk"));
        // What came before the failure stays written.
        QCOMPARE(logRows().text(0, QStringLiteral("Event")), QStringLiteral("登录系统"));
    }

    void accountsListedByLastLogin() {
        TestDataFile data;
        data.db().execute(QStringLiteral(
            "INSERT INTO Users (Name, Class, lastLogin) VALUES ('recent', 1, '2026-11-01 00:00:00')"));
        data.db().execute(QStringLiteral(
            "INSERT INTO Users (Name, Class, lastLogin) VALUES ('older', 1, '2025-01-01 00:00:00')"));
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        // The two new accounts plus the one the data file already has; the most recent lastLogin
        // comes first and is selected.
        QCOMPARE(comUsers(&login)->count(), 3);
        QCOMPARE(comUsers(&login)->itemText(0), QStringLiteral("recent"));
        QCOMPARE(comUsers(&login)->itemText(1), QStringLiteral("older"));
        QCOMPARE(comUsers(&login)->currentText(), QStringLiteral("recent"));
        login.frmLoginEnd = false;
    }

    // An opener that reports failure sends the user back: the window and its OK button are enabled
    // again and the session stays empty.
    void failedMainWindowReturnsToTheLogin() {
        TestDataFile data;
        MessageBoxRecorder boxes;
        frmLogin::setMainWindowOpener([](frmLogin*) { return false; });
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        comUsers(&login)->setEditText(QStringLiteral("admin"));
        txtPassword(&login)->setText(QStringLiteral("admin"));
        login.cmd_OK_Click();
        QVERIFY(login.frmLoginEnd);
        QVERIFY(login.isEnabled());
        QVERIFY(control<QPushButton>(&login, QStringLiteral("cmd_OK"))->isEnabled());
        QCOMPARE(data.userLevel, 0);
        QVERIFY(data.userName.isEmpty());
        // Puts back the opener from initTestCase for the tests that follow.
        frmLogin::setMainWindowOpener([](frmLogin* window) {
            window->close();
            return true;
        });
        login.frmLoginEnd = false;
    }

    void pictureChoiceIsStoredAfterALogin() {
        TestDataFile data;
        data.db().execute(QStringLiteral("UPDATE publicSet SET loginPic = 3, Login_WS = 1"));
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        // The stored loginPic of 3 checks the matching menu action when the window loads.
        QVERIFY(control<QAction>(&login, QStringLiteral("pic(3)"))->isChecked());
        QCOMPARE(login.pictureIndex(), 3);
        QVERIFY(!Picture1(&login)->picture().isNull());
        QVERIFY(boxes.shown().isEmpty());

        // Picture 1, then 4, which keeps the text colour picture 1 gave.
        login.pic_Click(0);
        login.pic_Click(3);
        QCOMPARE(txtPassword(&login)->palette().color(QPalette::Text), QColor(3, 88, 142));

        // A missing picture says so, keeps the previous picture and still applies the colours.
        QVERIFY(QFile::remove(data.supportFolder() + QStringLiteral("Pic/me_Pic_2.jpg")));
        const qint64 before = Picture1(&login)->picture().cacheKey();
        login.pic_Click(1);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("图片文件不存在，请自定义相关图片！")});
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QCOMPARE(Picture1(&login)->picture().cacheKey(), before);
        QCOMPARE(txtPassword(&login)->palette().color(QPalette::Text), QColor(6, 13, 68));
        login.pic_Click(5);
        QVERIFY(control<QAction>(&login, QStringLiteral("pic(5)"))->isChecked());
        QVERIFY(!control<QAction>(&login, QStringLiteral("pic(3)"))->isChecked());
        comUsers(&login)->setEditText(QStringLiteral("admin"));
        txtPassword(&login)->setText(QStringLiteral("admin"));
        login.cmd_OK_Click(); // the test opener closes the window
        frmLogin::finishRecords();
        QCOMPARE(logRows().rowCount(), 1);
        const RecordSet settings =
            data.db().query(QStringLiteral("SELECT loginPic, Login_WS FROM publicSet"));
        // After the login the last choice, 5, is stored, and Login_WS becomes 0.
        QCOMPARE(settings.integer(0, QStringLiteral("loginPic")), 5);
        QCOMPARE(settings.integer(0, QStringLiteral("Login_WS")), 0);
    }

    void cancelEndsTheProgram() {
        TestDataFile data;
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        // Cancel asks the program to end, and ProgramEndRecorder records the request.
        control<QPushButton>(&login, QStringLiteral("cmdCancel"))->click();
        QVERIFY(end.requested());
    }
};

// Not guiless: these tests build real windows.
QTEST_MAIN(tst_Login)
#include "tst_login.moc"
