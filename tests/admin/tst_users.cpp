/*
 * Exercises the accounts window (frmUsers), the password-change dialog (frmModiPwd) and the login
 * window (frmLogin) against a fresh data file per test. Each test builds a TestDataFile, which the
 * helpers below reach through TestDataFile::current(), so a helper must only run while that object
 * lives. Windows are opened on data.session(). The tests change data.userName and data.userLevel
 * after a window exists and expect the window to see the change at its next command. Controls are
 * found by object name, message boxes are captured and answered by MessageBoxRecorder, and results
 * are read back from the Users, selCol and Log tables.
 */
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "ListSteps.h"
#include "ListView.h"
#include "MessageBoxRecorder.h"
#include "PasswordHash.h"
#include "PasswordRule.h"
#include "TestDataFile.h"
#include "frmLogin.h"
#include "frmModiPwd.h"
#include "frmUsers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <QtTest>

namespace {

// Accounts beside the supplied admin (password "admin"), newest login first:
// boss (3), senior (2), junior (1), then admin, never logged in.
void addAccounts() {
    // Each seeded account gets the password "pw" hashed and a loginCount of 2; the lastLogin
    // strings decide the list order, since newer logins are listed first.
    const struct {
        const char* name;
        int level;
        const char* lastLogin;
    } accounts[] = {{"boss", 3, "2026-11-30 09:00:00"},
                    {"senior", 2, "2026-11-29 09:00:00"},
                    {"junior", 1, "2026-11-28 09:00:00"}};
    // Values are bound positionally to the four placeholders, so the column list and each
    // initializer must stay in the same order.
    for (const auto& account : accounts)
        TestDataFile::current().db().execute(
            QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount, lastLogin) "
                           "VALUES (?, ?, ?, 2, ?)"),
            {QString::fromLatin1(account.name), account.level, PasswordHash::hash(QStringLiteral("pw")),
             QString::fromLatin1(account.lastLogin)});
}

// Returns the raw stored value of the first matching row, so a test can check that a value is
// unchanged or verify it as a hash.
QString storedPassword(const QString& name) {
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT Password FROM Users WHERE Name = ?"), {name})
        .text(0, QStringLiteral("Password"));
}

// The query's single result column must be aliased n, because only row 0's column n is read; the
// level checks reuse this through "SELECT Class AS n".
qint64 count(const QString& sql, const QVariantList& params = {}) {
    return TestDataFile::current().db().query(sql, params).integer(0, QStringLiteral("n"));
}

// Counts the column-layout rows stored in selCol under a user name, which account creation copies
// and removal deletes.
qint64 layoutsOf(const QString& name) {
    return count(QStringLiteral("SELECT COUNT(*) AS n FROM selCol WHERE userName = ?"), {name});
}

// Formats each log row as its type number, a blank and the event text, in ID order; a type-3 entry
// therefore starts with "3 ", which the all-or-nothing test checks.
QStringList logEvents() {
    QStringList events;
    const RecordSet log =
        TestDataFile::current().db().query(QStringLiteral("SELECT Event, theType FROM Log ORDER BY ID"));
    for (qint64 row = 0; row < log.rowCount(); ++row)
        events << QString::number(log.integer(row, QStringLiteral("theType"))) + u' ' +
                      log.text(row, QStringLiteral("Event"));
    return events;
}

// Reads column 0 of every top-level row in display order, so the result mirrors what the user
// sees, not the table order.
QStringList listedNames(const frmUsers& window) {
    QStringList names;
    for (int row = 0; row < control<ListView>(window, "lstView")->topLevelItemCount(); ++row)
        names << control<ListView>(window, "lstView")->topLevelItem(row)->text(0);
    return names;
}

// List rows are counted from 0 here but window.currRow counts from 1; selecting "senior" in the
// seeded list (index 1) must give currRow 2. A failing QVERIFY here only returns from this helper
// and is still recorded against the test.
void selectName(frmUsers& window, const QString& name) {
    const int row = int(listedNames(window).indexOf(name));
    QVERIFY(row >= 0);
    control<ListView>(window, "lstView")
        ->setCurrentItem(control<ListView>(window, "lstView")->topLevelItem(row));
    QCOMPARE(window.currRow, row + 1);
}

// The name is typed only while its box is enabled, since editing an existing account locks it. A
// level of 0 leaves the combo untouched, otherwise level 3 picks index 2. Both password boxes are
// always set, so an empty string clears them.
void fillEditor(frmUsers& window, const QString& name, int level, const QString& password,
                const QString& repeat) {
    if (control<QLineEdit>(window, "txtUserName")->isEnabled())
        control<QLineEdit>(window, "txtUserName")->setText(name);
    if (level > 0)
        control<QComboBox>(window, "comClass")->setCurrentIndex(level - 1);
    control<QLineEdit>(window, "txtPassword")->setText(password);
    control<QLineEdit>(window, "txtRe")->setText(repeat);
}

// Logs in through the login window; the refusal's text, or empty on success.
QString logIn(MessageBoxRecorder& boxes, const QString& name, const QString& password) {
    // Cleared first so the returned text holds only this login's boxes.
    boxes.clear();
    // A new login window on the current file's session; a successful login updates that session,
    // which the tests read back through data.userName and data.userLevel.
    frmLogin login(TestDataFile::current().session());
    login.loadWindow();
    // The name goes into the editable combo as typed text, so spellings in other letter case, such
    // as "zhang", reach the login as entered.
    control<QComboBox>(&login, QStringLiteral("comUsers"))->setEditText(name);
    control<QLineEdit>(&login, QStringLiteral("txtPassword"))->setText(password);
    // On success the main-window opener installed in initTestCase runs and closes this login
    // window.
    login.cmd_OK_Click();
    // The login's record waits for the next window's paint: written now, on this test's data file.
    frmLogin::finishRecords();
    // Several boxes are joined with '|', so an empty result means no box was shown at all.
    return boxes.texts().join(u'|');
}

} // namespace

// Each slot creates its own TestDataFile and recorder, so no test sees another's accounts, layouts
// or log rows.
class tst_Users : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 12, 1), QTime(8, 30, 0))};

private slots:
    // The fixed clock makes the time stamped on new accounts predictable for the addAccount
    // checks.
    void initTestCase() {
        Clock::setInstance(&m_clock);
        // Replaces the opening of the main window with closing the login, so a successful login
        // leaves no window behind.
        frmLogin::setMainWindowOpener([](frmLogin* login) {
            login->close();
            return true;
        });
    }
    // Cleared so nothing keeps a pointer to the member clock after this object is destroyed.
    void cleanupTestCase() { Clock::setInstance(nullptr); }

    // Edit and Remove act on the highlighted account, and only while one is highlighted.
    void commandsFollowTheHighlightedRow_data() {
        QTest::addColumn<QString>("step");
        // Expected highlighted row after the step, counted from 1.
        QTest::addColumn<int>("highlighted"); // row from 1; 0: none
        // A freshly loaded list highlights its first row, boss.
        QTest::newRow("open") << "open" << 1;
        QTest::newRow("click") << "click" << 3;
        // Down from the first row lands on row 2.
        QTest::newRow("keyboard move") << "key" << 2;
        // Ctrl-clicking the already highlighted first row removes the highlight, leaving row 0,
        // none.
        QTest::newRow("Ctrl-click takes the highlight off") << "ctrl-click" << 0;
        // Removing senior at row 2 moves junior up into row 2, which becomes highlighted.
        QTest::newRow("removal") << "remove" << 2;
        // Removing junior at row 3 moves admin up into row 3, which becomes highlighted.
        QTest::newRow("removal of the third row") << "remove third" << 3;
    }
    void commandsFollowTheHighlightedRow() {
        QFETCH(QString, step);
        QFETCH(int, highlighted);
        TestDataFile data;
        addAccounts(); // listed: boss, senior, junior, admin
        // Level 3 is needed for loadWindow to succeed; levelRules covers the lower levels.
        data.userLevel = 3;
        MessageBoxRecorder boxes;
        frmUsers window(data.session());
        QVERIFY(window.loadWindow());
        // Shown before the simulated clicks and keys are sent to the list.
        window.show();
        ListView* list = control<ListView>(window, "lstView");
        if (step == u"click") {
            ListSteps::clickRow(list, 3);
        } else if (step == u"key") {
            ListSteps::pressKey(list, Qt::Key_Down);
        } else if (step == u"ctrl-click") {
            ListSteps::clickRow(list, 1, Qt::ControlModifier);
        } else if (step.startsWith(u"remove")) {
            ListSteps::clickRow(list, step == u"remove" ? 2 : 3); // senior, or junior
            // The queued Yes answers the removal confirmation; the list must then hold three rows.
            boxes.queueAnswer(QMessageBox::Yes);
            window.toolButton(QStringLiteral("Remove"))->trigger();
            QCOMPARE(list->topLevelItemCount(), 3);
        }
        // The list's highlight, the window's currRow and both commands must all agree after every
        // step.
        QCOMPARE(ListSteps::highlightedRow(list), highlighted);
        QCOMPARE(window.currRow, highlighted);
        QCOMPARE(window.toolButton(QStringLiteral("Edit"))->isEnabled(), highlighted > 0);
        QCOMPARE(window.toolButton(QStringLiteral("Remove"))->isEnabled(), highlighted > 0);
        // F2 edits the highlighted account, or nothing at all.
        ListSteps::pressKey(list, Qt::Key_F2);
        QCOMPARE(window.editorShown(), highlighted > 0);
        if (highlighted > 0)
            QCOMPARE(control<QLineEdit>(window, "txtUserName")->text(),
                     list->topLevelItem(highlighted - 1)->text(0));
    }

    // Who may do what in the accounts window, whoever opened it.
    void levelRules_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("target");
        // Empty means the operation is allowed and shows no refusal.
        QTest::addColumn<QString>("refusal"); // empty: allowed

        // The same refusal text is expected for every missing-right case below.
        const QString noRight = QStringLiteral("不具备进行此项操作的权限！");
        QTest::newRow("junior cannot open") << 1 << "open"
                                            << "" << noRight;
        QTest::newRow("senior cannot open") << 2 << "open"
                                            << "" << noRight;
        QTest::newRow("senior cannot add") << 2 << "add"
                                           << "" << noRight;
        QTest::newRow("senior cannot modify a junior") << 2 << "edit"
                                                       << "junior" << noRight;
        // Level 1 and 2 users are refused removal; only level 3 may remove.
        QTest::newRow("junior cannot remove a junior") << 1 << "remove"
                                                       << "junior" << noRight;
        QTest::newRow("senior cannot remove a junior") << 2 << "remove"
                                                       << "junior" << noRight;
        QTest::newRow("administrator adds") << 3 << "add"
                                            << ""
                                            << "";
        QTest::newRow("administrator grants level 3") << 3 << "grant3"
                                                      << ""
                                                      << "";
        QTest::newRow("administrator modifies another administrator") << 3 << "edit"
                                                                      << "boss"
                                                                      << "";
        QTest::newRow("administrator modifies a junior") << 3 << "edit"
                                                         << "junior"
                                                         << "";
        // Allowed because the session user is admin, not boss.
        QTest::newRow("administrator removes another administrator") << 3 << "remove"
                                                                     << "boss"
                                                                     << "";
        // The session user's own account is refused with its own message, even at level 3.
        QTest::newRow("nobody removes oneself") << 3 << "remove"
                                                << "admin"
                                                << "不允许删除自己！";
    }
    void levelRules() {
        QFETCH(int, level);
        QFETCH(QString, operation);
        QFETCH(QString, target);
        QFETCH(QString, refusal);

        TestDataFile data;
        addAccounts();
        // Start at level 3 so that, apart from the "open" rows, loadWindow succeeds.
        data.userLevel = 3;
        MessageBoxRecorder boxes;
        frmUsers window(data.session());
        if (operation == u"open") {
            // For the open rows the low level is in place before loadWindow, which must return
            // false after one refusal box.
            data.userLevel = level;
            QVERIFY(!window.loadWindow());
            QCOMPARE(boxes.texts(), QStringList{refusal});
            return;
        }
        QVERIFY(window.loadWindow());
        // The level may have been lowered since the window opened: it checks at each command.
        data.userLevel = level;
        const qint64 accountsBefore = count(QStringLiteral("SELECT COUNT(*) AS n FROM Users"));
        if (!target.isEmpty())
            selectName(window, target);
        if (operation == u"add" || operation == u"grant3") {
            window.Add();
            // When Add is refused the editor never shows, so nothing is filled or saved and the
            // account count stays the same.
            if (window.editorShown()) {
                // Empty passwords are accepted for a new account; grant3 asks for level 3, add for
                // level 2.
                fillEditor(window, QStringLiteral("newcomer"), operation == u"grant3" ? 3 : 2, QString(),
                           QString());
                window.cmdOK_Click();
            }
        } else if (operation == u"edit") {
            window.Edit();
        } else {
            boxes.queueAnswer(QMessageBox::Yes);
            window.Remove();
        }
        const qint64 accountsAfter = count(QStringLiteral("SELECT COUNT(*) AS n FROM Users"));
        if (!refusal.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList{refusal});
            QVERIFY(!window.editorShown());
            QCOMPARE(accountsAfter, accountsBefore);
            return;
        }
        // A successful removal shows exactly one box, the confirmation; add and edit show none.
        QCOMPARE(boxes.shown().count(), operation == u"remove" ? 1 : 0); // the confirmation only
        if (operation == u"edit") {
            QVERIFY(window.editorShown());
            QCOMPARE(window.windowTitle(), QStringLiteral("用户管理-[修改用户]"));
            // Editing another account leaves the level combo open and the old-password box closed,
            // unlike editing one's own.
            QVERIFY(control<QComboBox>(window, "comClass")->isEnabled());
            QVERIFY(!control<QLineEdit>(window, "txtOld")->isEnabled());
        } else if (operation == u"remove") {
            QCOMPARE(accountsAfter, accountsBefore - 1);
        } else {
            QCOMPARE(accountsAfter, accountsBefore + 1);
            // The stored Class must be the requested level, read through the n alias.
            QCOMPARE(count(QStringLiteral("SELECT Class AS n FROM Users WHERE Name = 'newcomer'")),
                     operation == u"grant3" ? 3 : 2);
        }
    }

    // A new account: hashed password, present time as last login, admin's
    // default layouts, the log entry; a name taken in any letter case is refused.
    void addAccount() {
        // No userLevel is set here, and loadWindow must still succeed with the file's default
        // session.
        TestDataFile data;
        addAccounts();
        MessageBoxRecorder boxes;
        frmUsers window(data.session());
        QVERIFY(window.loadWindow());
        window.Add();
        QCOMPARE(window.windowTitle(), QStringLiteral("用户管理-[增加用户]"));
        // The editor starts at level 2 for a new account.
        QCOMPARE(control<QComboBox>(window, "comClass")->currentText(), QStringLiteral("2-高级操作员"));
        QVERIFY(!control<QLineEdit>(window, "txtOld")->isEnabled());
        QVERIFY(!control<QLabel>(window, "lblKeepPassword")
                     ->isVisibleTo(&window)); // a new account has no password to keep

        // Surrounding blanks are trimmed, and "BOSS" matches the existing "boss" regardless of
        // case, so the name is refused as taken.
        fillEditor(window, QStringLiteral("  BOSS "), 1, QString(), QString());
        window.cmdOK_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("该用户名已经存在，请用其他用户名！")});
        QCOMPARE(boxes.shown().first().title, QStringLiteral("用户已存在"));
        // The box then holds the trimmed name, and the editor stays open for another try.
        QCOMPARE(control<QLineEdit>(window, "txtUserName")->text(), QStringLiteral("BOSS"));
        QVERIFY(window.editorShown());

        boxes.clear();
        // A name made only of blanks and apostrophes counts as empty, so apostrophes are stripped
        // along with blanks.
        fillEditor(window, QStringLiteral(" ' '' "), 2, QString(), QString());
        window.cmdOK_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("姓名不能为空！")});

        boxes.clear();
        // Passwords differing only in letter case are refused, so the repeat comparison is
        // case-sensitive.
        fillEditor(window, QStringLiteral("Clerk"), 2, QStringLiteral("Pw 1"), QStringLiteral("pw 1"));
        window.cmdOK_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("两次输入的密码不一样！")});

        boxes.clear();
        fillEditor(window, QStringLiteral("Clerk"), 2, QStringLiteral("Pw 1"), QStringLiteral("Pw 1"));
        window.cmdOK_Click();
        // On failure the message lists every box text that was shown.
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(u'|')));
        QVERIFY(!window.editorShown());
        QCOMPARE(window.windowTitle(), QStringLiteral("用户管理"));

        const RecordSet row = data.db().query(QStringLiteral("SELECT * FROM Users WHERE Name = 'Clerk'"));
        QCOMPARE(row.integer(0, QStringLiteral("Class")), 2);
        // A new account starts with no logins, and its lastLogin is the fixed clock's time, not
        // empty.
        QCOMPARE(row.integer(0, QStringLiteral("loginCount")), 0);
        QCOMPARE(row.text(0, QStringLiteral("lastLogin")), QStringLiteral("2026-12-01 08:30:00"));
        QVERIFY(PasswordHash::verify(row.text(0, QStringLiteral("Password")), QStringLiteral("Pw 1")));
        // One type-1 log entry records the name and level of the new account.
        QCOMPARE(logEvents(), QStringList{QStringLiteral("1 增加用户“Clerk”  用户等级：2")});

        // Admin's layouts, with the defaults as the user's own.
        QCOMPARE(layoutsOf(QStringLiteral("Clerk")), layoutsOf(QStringLiteral("admin")));
        // Counts Clerk rows whose Width, Display and Sort equal admin's default columns DWidth,
        // DDisplay and DSort for the same table and field; it must cover every admin row.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) AS n FROM selCol a JOIN selCol c ON c.userName = 'Clerk' "
                                 "AND c.TableName = a.TableName AND c.FieldName = a.FieldName "
                                 "WHERE a.userName = 'admin' AND c.Width = a.DWidth AND c.Display = "
                                 "a.DDisplay AND c.Sort = a.DSort AND c.FieldMemo = a.FieldMemo")),
            layoutsOf(QStringLiteral("admin")));

        // Listed first (newest login), while the last row is selected.
        QCOMPARE(listedNames(window).first(), QStringLiteral("Clerk"));
        // currRow equals the row count, so the highlight stays on the last row rather than
        // following the new account.
        QCOMPARE(window.currRow, control<ListView>(window, "lstView")->topLevelItemCount());
        QCOMPARE(control<ListView>(window, "lstView")->topLevelItem(0)->text(1),
                 QStringLiteral("2-高级操作员"));
    }

    // The administrator's own account: old password needed, level fixed.
    // Another account: a level-only change keeps the password.
    void modifyAccount() {
        TestDataFile data;
        addAccounts();
        MessageBoxRecorder boxes;
        frmUsers window(data.session());
        QVERIFY(window.loadWindow());

        selectName(window, QStringLiteral("senior"));
        // The raw stored value, kept to prove that a level-only change writes no new password.
        const QString before = storedPassword(QStringLiteral("senior"));
        window.Edit();
        // The name box is locked while editing, so fillEditor leaves it alone.
        QVERIFY(!control<QLineEdit>(window, "txtUserName")->isEnabled());
        QCOMPARE(control<QLineEdit>(window, "txtUserName")->text(), QStringLiteral("senior"));
        // The editor says so beside the password boxes.
        QVERIFY(control<QLabel>(window, "lblKeepPassword")->isVisibleTo(&window));
        QCOMPARE(control<QLabel>(window, "lblKeepPassword")->text(),
                 QStringLiteral("两个密码框都留空，保留原来的密码"));
        // Level 1 with both password boxes empty changes only the level.
        fillEditor(window, QString(), 1, QString(), QString());
        window.cmdOK_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("修改用户信息成功！")});
        QCOMPARE(boxes.shown().first().title, QStringLiteral("操作成功"));
        QCOMPARE(storedPassword(QStringLiteral("senior")), before);
        QCOMPARE(count(QStringLiteral("SELECT Class AS n FROM Users WHERE Name = 'senior'")), 1);
        // Modifications write no log entry, unlike additions and removals.
        QVERIFY(logEvents().isEmpty());
        // The list row is updated in place and stays highlighted with its new level label.
        QCOMPARE(control<ListView>(window, "lstView")->currentItem()->text(0), QStringLiteral("senior"));
        QCOMPARE(control<ListView>(window, "lstView")->currentItem()->text(1),
                 QStringLiteral("1-初级操作员"));

        boxes.clear();
        // Edit again on the same highlighted row, this time setting a password and level 2.
        window.Edit();
        fillEditor(window, QString(), 2, QStringLiteral("New1"), QStringLiteral("New1"));
        window.cmdOK_Click();
        QVERIFY(PasswordHash::verify(storedPassword(QStringLiteral("senior")), QStringLiteral("New1")));
        QCOMPARE(count(QStringLiteral("SELECT Class AS n FROM Users WHERE Name = 'senior'")), 2);

        boxes.clear();
        // admin is the session's own account, so its editor asks for the old password and locks
        // the level.
        selectName(window, QStringLiteral("admin"));
        window.Edit();
        QVERIFY(control<QLineEdit>(window, "txtOld")->isEnabled());
        QVERIFY(!control<QComboBox>(window, "comClass")->isEnabled());
        control<QLineEdit>(window, "txtOld")->setText(QStringLiteral("wrong"));
        // Level 0 keeps fillEditor off the locked level combo.
        fillEditor(window, QString(), 0, QStringLiteral("Own2"), QStringLiteral("Own2"));
        window.cmdOK_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("原密码输入有误！")});
        QVERIFY(window.editorShown());
        // A refused old password leaves the stored password matching "admin".
        QVERIFY(PasswordRule::matches(storedPassword(QStringLiteral("admin")), QStringLiteral("admin")));

        boxes.clear();
        // Only the old password is corrected; the new password and its repeat are still in their
        // boxes from before.
        control<QLineEdit>(window, "txtOld")->setText(QStringLiteral("admin"));
        window.cmdOK_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("修改用户信息成功！")});
        QVERIFY(PasswordHash::verify(storedPassword(QStringLiteral("admin")), QStringLiteral("Own2")));
        // The locked level stays 3 after a successful change.
        QCOMPARE(count(QStringLiteral("SELECT Class AS n FROM Users WHERE Name = 'admin'")), 3);
        QVERIFY(logEvents().isEmpty());
    }

    // Removal: confirmation, row and layouts together, the row that takes the
    // place selected; admin's layouts outlive its account as the template.
    void removeAccount() {
        TestDataFile data;
        addAccounts();
        // boss is the session user here, so admin may be removed like any other account.
        data.userName = QStringLiteral("boss");
        MessageBoxRecorder boxes;
        frmUsers window(data.session());
        QVERIFY(window.loadWindow());
        QCOMPARE(listedNames(window), (QStringList{"boss", "senior", "junior", "admin"}));
        // An extra layout row for senior, so the removal must also delete layouts.
        data.db().execute(QStringLiteral("INSERT INTO selCol (userName, TableName, FieldName) VALUES "
                                         "('senior', 'Log', 'ID')"));

        selectName(window, QStringLiteral("senior"));
        // Answering No cancels, leaving all four rows.
        boxes.queueAnswer(QMessageBox::No);
        window.Remove();
        QCOMPARE(boxes.shown().first().title, QStringLiteral("确定要删除『senior』吗?"));
        // The confirmation's default button is No, so pressing Enter does not remove.
        QCOMPARE(boxes.shown().first().defaultButton, QMessageBox::No);
        QCOMPARE(listedNames(window).count(), 4);

        boxes.queueAnswer(QMessageBox::Yes);
        window.Remove();
        // junior takes senior's place and becomes the current row.
        QCOMPARE(listedNames(window), (QStringList{"boss", "junior", "admin"}));
        QCOMPARE(control<ListView>(window, "lstView")->currentItem()->text(0), QStringLiteral("junior"));
        QCOMPARE(layoutsOf(QStringLiteral("senior")), 0);

        // admin's layout count before its account is removed.
        const qint64 template_ = layoutsOf(QStringLiteral("admin"));
        selectName(window, QStringLiteral("admin"));
        boxes.queueAnswer(QMessageBox::Yes);
        window.Remove();
        QCOMPARE(listedNames(window), (QStringList{"boss", "junior"}));
        // admin was the last row, so after its removal the new last row, junior, is current.
        QCOMPARE(control<ListView>(window, "lstView")->currentItem()->text(0), QStringLiteral("junior"));
        QCOMPARE(layoutsOf(QStringLiteral("admin")), template_);
        // One type-1 entry per completed removal; the cancelled first attempt logged nothing.
        QCOMPARE(logEvents(),
                 (QStringList{QStringLiteral("1 删除用户“senior”"), QStringLiteral("1 删除用户“admin”")}));

        // An account named ADMIN takes over the template as it stands.
        window.Add();
        fillEditor(window, QStringLiteral("ADMIN"), 3, QString(), QString());
        window.cmdOK_Click();
        QCOMPARE(layoutsOf(QStringLiteral("admin")), template_);
        // COLLATE BINARY makes the name match case-sensitive, so no rows were written under ADMIN
        // itself, and admin's count is unchanged: nothing was copied.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) AS n FROM selCol WHERE userName = 'ADMIN' COLLATE BINARY")),
            0);
    }

    // Adding and removing are all or nothing.
    void changesAreAllOrNothing() {
        TestDataFile data;
        addAccounts();
        MessageBoxRecorder boxes;
        frmUsers window(data.session());
        QVERIFY(window.loadWindow());
        // Gives junior a layout row, so removing junior must delete from selCol and hit the
        // failing trigger.
        data.db().execute(QStringLiteral("INSERT INTO selCol (userName, TableName, FieldName) VALUES "
                                         "('junior', 'Log', 'ID')"));
        // Every insert into or delete from selCol now aborts with an error, so both the layout
        // copy of an addition and the layout delete of a removal fail.
        data.db().executeScript(QStringLiteral(
            "CREATE TRIGGER failCopy BEFORE INSERT ON selCol BEGIN SELECT RAISE(ABORT, 'disk I/O error'); "
            "END;"
            "CREATE TRIGGER failDelete BEFORE DELETE ON selCol BEGIN SELECT RAISE(ABORT, 'disk I/O error'); "
            "END;"));

        // The failed save offers to send a report, and this queued No declines it.
        boxes.queueAnswer(QMessageBox::No); // the offer to send the report
        window.Add();
        fillEditor(window, QStringLiteral("clerk"), 2, QStringLiteral("pw"), QStringLiteral("pw"));
        // The layout copy failed, so the Users row must not remain either.
        window.cmdOK_Click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS n FROM Users WHERE Name = 'clerk'")), 0);
        QVERIFY(window.editorShown());
        QVERIFY(boxes.texts().join(u'|').contains(QStringLiteral("用户管理--保存用户信息")));
        // The failure is logged once, as a type-3 entry.
        QCOMPARE(logEvents().count(), 1);
        QVERIFY(logEvents().first().startsWith(u'3'));
        // Closes the editor before the removal step.
        window.cmdCancel_Click();

        boxes.clear();
        selectName(window, QStringLiteral("junior"));
        boxes.queueAnswer(QMessageBox::Yes);
        window.Remove();
        // The failed layout delete keeps junior's Users row and its list entry, and logs nothing
        // new.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS n FROM Users WHERE Name = 'junior'")), 1);
        QCOMPARE(boxes.shown().last().title, QStringLiteral("错误"));
        QVERIFY(boxes.shown().last().text.contains(QStringLiteral("disk I/O error")));
        QCOMPARE(logEvents().count(), 1);
        QVERIFY(listedNames(window).contains(QStringLiteral("junior")));
    }

    // The password change: shows the account, refuses a differing repeat first,
    // logs each wrong old password as a warning and stays open.
    void changeOwnPassword() {
        TestDataFile data;
        addAccounts();
        data.userName = QStringLiteral("senior");
        data.userLevel = 2;
        // These session values must appear as they are in the dialog's labels, not be read again
        // from the table.
        data.loginCount = 3;
        data.lastLoginTime = QDateTime(QDate(2026, 11, 29), QTime(9, 0));
        MessageBoxRecorder boxes;
        frmModiPwd window(data.session());
        QCOMPARE(control<QLabel>(window, "Label5")->text(), QStringLiteral("senior"));
        QCOMPARE(control<QLabel>(window, "Label6")->text(), QStringLiteral("2-高级操作员"));
        QCOMPARE(control<QLabel>(window, "Label7")->text(), QStringLiteral("3"));
        QCOMPARE(control<QLabel>(window, "Label8")->text(), QStringLiteral("2026-11-29 09:00:00"));
        const QString before = storedPassword(QStringLiteral("senior"));

        // Box 0 takes the old password, box 1 the new one and box 2 its repeat.
        control<QLineEdit>(window, "txtPwd", 0)->setText(QStringLiteral("bad"));
        control<QLineEdit>(window, "txtPwd", 1)->setText(QStringLiteral("Next"));
        control<QLineEdit>(window, "txtPwd", 2)->setText(QStringLiteral("next"));
        // The repeat differs only in case and is refused before the old password is checked, so no
        // warning is logged.
        window.cmdOk_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("两次输入的新密码不一样，请重新输入！")});
        QVERIFY(logEvents().isEmpty());

        boxes.clear();
        control<QLineEdit>(window, "txtPwd", 2)->setText(QStringLiteral("Next"));
        // Two attempts with the wrong old password: each shows a warning and logs a type-2 entry.
        window.cmdOk_Click();
        window.cmdOk_Click();
        QCOMPARE(boxes.texts(), QStringList(2, QStringLiteral("原密码错误，修改密码失败！")));
        QCOMPARE(boxes.shown().first().title, QStringLiteral("警告"));
        QCOMPARE(logEvents(), QStringList(2, QStringLiteral("2 原密码错误，修改密码失败")));
        // The dialog stays open and keeps what was typed, and the stored password is unchanged.
        QCOMPARE(control<QLineEdit>(window, "txtPwd", 0)->text(), QStringLiteral("bad"));
        QCOMPARE(storedPassword(QStringLiteral("senior")), before);

        boxes.clear();
        // "pw" is the password addAccounts gives every seeded account.
        control<QLineEdit>(window, "txtPwd", 0)->setText(QStringLiteral("pw"));
        window.cmdOk_Click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("修改密码成功！")});
        // Success accepts the dialog and logs a type-1 entry.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(logEvents().last(), QStringLiteral("1 修改密码成功"));
        QVERIFY(PasswordHash::verify(storedPassword(QStringLiteral("senior")), QStringLiteral("Next")));
    }

    // An account whose password is Null (older data file) has the empty password.
    void emptyOldPasswordMatchesANullOne() {
        TestDataFile data;
        // A Null Password column, with no login count or last login.
        data.db().execute(
            QStringLiteral("INSERT INTO Users (Name, Class, Password) VALUES ('clerk', 1, NULL)"));
        data.userName = QStringLiteral("clerk");
        MessageBoxRecorder boxes;
        frmModiPwd window(data.session());
        // All three boxes empty: the empty old password must match the Null one, and the new empty
        // password is accepted.
        window.cmdOk_Click(); // old and both new boxes empty
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("修改密码成功！")});
        // The Null is replaced by a stored hash of the empty password.
        QVERIFY(PasswordHash::verify(storedPassword(QStringLiteral("clerk")), QString()));
    }

    // One rule for a password in all three places: what the login can take.
    void passwordRule_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("fault");

        using PasswordRule::Fault;
        QTest::newRow("empty") << "" << int(Fault::None);
        QTest::newRow("printable signs and a blank") << "a B~!@ 9'" << int(Fault::None);
        // Ten characters is the longest allowed; eleven fails on length.
        QTest::newRow("ten characters") << "0123456789" << int(Fault::None);
        QTest::newRow("eleven characters") << "0123456789a" << int(Fault::Length);
        QTest::newRow("chinese character") << "密码1" << int(Fault::Character);
        QTest::newRow("accented letter") << "café" << int(Fault::Character);
        // A tab fails on character even though it is plain ASCII.
        QTest::newRow("tab") << "a\tb" << int(Fault::Character);
    }
    void passwordRule() {
        QFETCH(QString, password);
        QFETCH(int, fault);
        QCOMPARE(int(PasswordRule::check(password)), fault);
        // A too-long password cannot be typed into any box, so only the rule itself is checked.
        if (fault == int(PasswordRule::Fault::Length))
            return; // no box takes more than the rule allows (see passwordBoxesAllowTheRule)

        TestDataFile data;
        const bool accepted = fault == int(PasswordRule::Fault::None);
        // The accounts window and the change dialog show the same refusal.
        const QString refusal = QStringLiteral("不准使用汉字字符作为密码！");
        MessageBoxRecorder boxes;
        {
            frmUsers window(data.session());
            QVERIFY(window.loadWindow());
            window.Add();
            fillEditor(window, QStringLiteral("clerk"), 2, password, password);
            window.cmdOK_Click();
            QCOMPARE(boxes.texts(), accepted ? QStringList() : QStringList{refusal});
        }
        if (accepted) {
            // An accepted password must work at login, and the session then belongs to clerk.
            QCOMPARE(logIn(boxes, QStringLiteral("clerk"), password), QString());
            QCOMPARE(data.userName, QStringLiteral("clerk"));
        } else {
            // A refused password is stopped at login with its own message, even for an existing
            // name.
            QCOMPARE(logIn(boxes, QStringLiteral("admin"), password),
                     QStringLiteral("非法字符，请不要使用汉字字符！"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS n FROM Users WHERE Name = 'clerk'")), 0);
        }

        // Back to admin, whose password starts as "admin", for the change dialog.
        data.userName = QStringLiteral("admin");
        boxes.clear();
        frmModiPwd change(data.session());
        control<QLineEdit>(change, "txtPwd", 0)->setText(QStringLiteral("admin"));
        control<QLineEdit>(change, "txtPwd", 1)->setText(password);
        control<QLineEdit>(change, "txtPwd", 2)->setText(password);
        change.cmdOk_Click();
        QCOMPARE(boxes.texts(), QStringList{accepted ? QStringLiteral("修改密码成功！") : refusal});
        // The stored password is replaced only when the rule accepts the new one.
        QCOMPARE(PasswordRule::matches(storedPassword(QStringLiteral("admin")), password), accepted);
    }
    // Every password box in the three windows must cap its input at the rule's length.
    void passwordBoxesAllowTheRule() {
        TestDataFile data;
        frmUsers accounts(data.session());
        frmModiPwd change(data.session());
        frmLogin login(data.session());
        for (const QLineEdit* box :
             {control<QLineEdit>(accounts, "txtOld"), control<QLineEdit>(accounts, "txtPassword"),
              control<QLineEdit>(accounts, "txtRe"), control<QLineEdit>(change, "txtPwd", 0),
              control<QLineEdit>(change, "txtPwd", 1), control<QLineEdit>(change, "txtPwd", 2),
              control<QLineEdit>(&login, QStringLiteral("txtPassword"))})
            QCOMPARE(box->maxLength(), PasswordRule::kMaxLength);
    }

    // The whole round: an account added, its user logging in and changing the
    // password, the administrator changing its level only, then removing it.
    void accountLifecycle() {
        TestDataFile data;
        MessageBoxRecorder boxes;
        {
            // Scoped so the accounts window is gone before the login.
            frmUsers window(data.session());
            QVERIFY(window.loadWindow());
            window.Add();
            fillEditor(window, QStringLiteral("Zhang"), 2, QStringLiteral("first1"),
                       QStringLiteral("first1"));
            window.cmdOK_Click();
        }
        // The name typed in lower case still logs in, and the session gets the stored spelling
        // "Zhang" and level 2.
        QCOMPARE(logIn(boxes, QStringLiteral("zhang"), QStringLiteral("first1")), QString());
        QCOMPARE(data.userName, QStringLiteral("Zhang"));
        QCOMPARE(data.userLevel, 2);
        {
            // The change dialog runs as Zhang, the session user after that login.
            frmModiPwd change(data.session());
            control<QLineEdit>(change, "txtPwd", 0)->setText(QStringLiteral("first1"));
            control<QLineEdit>(change, "txtPwd", 1)->setText(QStringLiteral("second2"));
            control<QLineEdit>(change, "txtPwd", 2)->setText(QStringLiteral("second2"));
            change.cmdOk_Click();
        }
        // The old password no longer works, only the new one.
        QCOMPARE(logIn(boxes, QStringLiteral("Zhang"), QStringLiteral("first1")),
                 QStringLiteral("密码不正确，请重试！"));
        QCOMPARE(logIn(boxes, QStringLiteral("Zhang"), QStringLiteral("second2")), QString());

        // The login made Zhang the session user, so admin at level 3 is restored before managing
        // accounts.
        data.userName = QStringLiteral("admin");
        data.userLevel = 3;
        frmUsers window(data.session());
        QVERIFY(window.loadWindow());
        selectName(window, QStringLiteral("Zhang"));
        window.Edit();
        // Level only, with both password boxes empty, so the password is kept.
        fillEditor(window, QString(), 1, QString(), QString());
        window.cmdOK_Click();
        // The kept password still works, and the new level reaches the session.
        QCOMPARE(logIn(boxes, QStringLiteral("Zhang"), QStringLiteral("second2")), QString());
        QCOMPARE(data.userLevel, 1);

        // That login switched the session to Zhang again, so admin is restored before the removal.
        data.userName = QStringLiteral("admin");
        data.userLevel = 3;
        // Reloads the list after the session change, before selecting Zhang.
        window.showUsers();
        selectName(window, QStringLiteral("Zhang"));
        boxes.queueAnswer(QMessageBox::Yes);
        window.Remove();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS n FROM Users WHERE Name = 'Zhang'")), 0);
        selectName(window, QStringLiteral("admin"));
        boxes.clear();
        // No answer is queued: removing the session's own account is refused with a warning before
        // any confirmation.
        window.Remove();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("不允许删除自己！")});
        QCOMPARE(boxes.shown().first().title, QStringLiteral("警告"));
    }
};

// Builds the application object and runs every private slot; the moc include follows because
// Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_Users)
#include "tst_users.moc"
