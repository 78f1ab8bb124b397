/*
 * Tests the backup settings window frmBackupData against a temporary data file, checking what it
 * stores in publicSet, what it writes to Log and which message boxes it shows. A fixed clock is
 * installed for the whole run, so dates that are stored or logged can be predicted. Each test
 * builds its own TestDataFile and window, calls the window's handlers or clicks its buttons, and
 * then reads the results back through stored() and logEvents(). File dialogs are answered by a
 * handler lambda, and cleanup clears it after each test. MessageBoxRecorder captures the boxes and
 * can queue answers for questions.
 */
#include "AppError.h"
#include "AppState.h"
#include "BackupEngine.h"
#include "ChangeDuringCopy.h"
#include "Clock.h"
#include "Controls.h"
#include "FileDialogs.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"
#include "frmBackupData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <QtTest>

// The window's controls by name.
namespace {

// Looks the start date picker up by object name; the tests read the stored start date from it and
// set a new one through it.
QDateEdit* DT(const QObject* window) {
    return control<QDateEdit>(window, QStringLiteral("DT"));
}

QCheckBox* chkOpen(const QObject* window) {
    return control<QCheckBox>(window, QStringLiteral("chkOpen"));
}

QPushButton* cmdBack(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdBack"));
}

QToolButton* cmdDown(const QObject* window) {
    return control<QToolButton>(window, QStringLiteral("cmdDown"));
}

QComboBox* comTimes(const QObject* window) {
    return control<QComboBox>(window, QStringLiteral("comTimes"));
}

QLineEdit* txtPath(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtPath"));
}

} // namespace

// All tests share one temporary folder and one fixed clock, but each test makes its own data file,
// so stored settings never leak from one test to the next.
class tst_BackupWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder; // an existing backup folder
    // Fixed at 2026-05-14 09:30:05, so a successful manual backup stores 2026-05-14 as
    // BackupFromDate, as manualBackup checks.
    FixedClock m_clock{QDateTime(QDate(2026, 5, 14), QTime(9, 30, 5))};

    // Reads the settings row back from the current test data file; callers only look at row 0.
    static RecordSet stored() {
        return TestDataFile::current().db().query(QStringLiteral(
            "SELECT BackupOpend, BackUpMsg, BackupPath, BackupFromDate, BackupTimes FROM publicSet"));
    }
    // Collects the Event of every Log row in ID order, so a test can compare the whole log with an
    // exact list, including an empty one.
    static QStringList logEvents() {
        QStringList events;
        const RecordSet log =
            TestDataFile::current().db().query(QStringLiteral("SELECT Event FROM Log ORDER BY ID"));
        for (qint64 row = 0; row < log.rowCount(); ++row)
            events << log.text(row, "Event");
        return events;
    }
    // The folder path with a trailing slash, in the form the window stores and shows.
    QString folder() const { return m_folder.path() + QStringLiteral("/"); }

private slots:
    // The clock is removed after the last test, so Clock no longer points at m_clock once this
    // object is gone.
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    // Handlers capture locals of the test that set them by reference, so they must not outlive
    // that test.
    void cleanup() { FileDialogs::setHandler({}); }

    void loadShowsTheStoredSettings() {
        TestDataFile data;
        // The path is stored with two blanks on each side; the window is expected to show it
        // trimmed.
        data.db().execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackUpMsg = 0, BackupPath = ?, "
                           "BackupFromDate = '2026-03-01', BackupTimes = '15'"),
            {QStringLiteral("  ") + folder() + QStringLiteral("  ")});
        frmBackupData window(data.session());
        QVERIFY(chkOpen(&window)->isChecked());
        QVERIFY(!control<QCheckBox>(&window, QStringLiteral("chkBackUpMsg"))->isChecked());
        QCOMPARE(txtPath(&window)->text(), folder());
        QCOMPARE(DT(&window)->date(), QDate(2026, 3, 1));
        QCOMPARE(comTimes(&window)->currentText(), QStringLiteral("15"));
        QVERIFY(txtPath(&window)->isEnabled() && cmdDown(&window)->isEnabled() &&
                control<QLabel>(&window, QStringLiteral("lbl(4)"))->isEnabled());

        // Unchecking turns off every scheduling control, while the message option stays usable.
        chkOpen(&window)->click();
        for (const char* part : {"DT", "comTimes", "txtPath", "cmdDown", "lbl(0)", "lbl(4)"})
            QVERIFY(!control<QWidget>(&window, QString::fromLatin1(part))->isEnabled());
        QVERIFY(control<QCheckBox>(&window, QStringLiteral("chkBackUpMsg"))->isEnabled());
    }

    // No stored start date: the picker says so, and storing keeps it empty, so
    // that the first automatic backup is not put off.
    void emptyStartDateStaysEmpty() {
        TestDataFile data;
        data.db().execute(QStringLiteral("UPDATE publicSet SET BackupFromDate = '', BackupTimes = ''"));
        frmBackupData window(data.session());
        // With no stored date the picker shows a fixed text instead of a date, and an empty
        // BackupTimes falls back to 3.
        QCOMPARE(DT(&window)->text(), QStringLiteral("尚未备份"));
        QCOMPARE(comTimes(&window)->currentText(), QStringLiteral("3"));
        txtPath(&window)->setText(m_folder.path());
        MessageBoxRecorder boxes;
        window.cmdOK_Click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(stored().text(0, "BackupFromDate"), QString());
        QCOMPARE(stored().text(0, "BackupTimes"), QStringLiteral("3"));
    }

    // Each row gives the user level, whether automatic backup is on, the typed path, and the
    // refusal text expected, which is empty when saving must go through. A missing folder is
    // refused only while backup is on, a blank path is refused even when it is off, and level 1 is
    // refused whatever the path.
    void okRules_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("path"); // "<folder>" stands for an existing folder
        QTest::addColumn<QString>("refusal");
        QTest::newRow("on, existing folder") << 2 << true << "<folder>"
                                             << "";
        QTest::newRow("on, missing folder") << 3 << true << "/nonexistent/备份"
                                            << "“/nonexistent/备份/” 不存在，请重新指定备份目录！";
        QTest::newRow("off, missing folder kept for later") << 2 << false << "/nonexistent/备份"
                                                            << "";
        QTest::newRow("off, empty folder") << 3 << false << "  "
                                           << "“” 不存在，请重新指定备份目录！";
        QTest::newRow("junior operator") << 1 << false << "<folder>"
                                         << "只有高级操作员和超级管理员才能修改自动备份设置！";
    }
    void okRules() {
        QFETCH(int, level);
        QFETCH(bool, on);
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        TestDataFile data;
        // Stores the opposite of the row's on state and a BackupTimes of 7, so a refused save can
        // be seen to leave both unchanged.
        data.db().execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = ?, BackupPath = '', BackupTimes = '7'"),
            {int(!on)});
        data.userLevel = level;
        path.replace(QStringLiteral("<folder>"), m_folder.path());
        frmBackupData window(data.session());
        // Clicks only when the state differs, so the window's click handling runs just as it would
        // for a user.
        if (chkOpen(&window)->isChecked() != on)
            chkOpen(&window)->click();
        txtPath(&window)->setText(path);
        comTimes(&window)->setCurrentIndex(comTimes(&window)->findText(QStringLiteral("10")));
        DT(&window)->setDate(QDate(2026, 5, 1));
        MessageBoxRecorder boxes;
        window.cmdOK_Click();

        if (!refusal.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList{refusal});
            QCOMPARE(window.result(), int(QDialog::Rejected));
            QCOMPARE(stored().integer(0, "BackupOpend"), int(!on));
            QCOMPARE(stored().text(0, "BackupTimes"), QStringLiteral("7"));
            QCOMPARE(logEvents(), QStringList());
            return;
        }
        // An accepted path is stored trimmed with one slash added; while backup is off, a missing
        // folder is still kept for later.
        const QString expected = path.trimmed() + QStringLiteral("/");
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(stored().integer(0, "BackupOpend"), int(on));
        QCOMPARE(stored().text(0, "BackupPath"), expected);
        QCOMPARE(stored().text(0, "BackupFromDate"), QStringLiteral("2026-05-01"));
        QCOMPARE(stored().text(0, "BackupTimes"), QStringLiteral("10"));
        QCOMPARE(logEvents().size(), 1);
        QVERIFY(logEvents().first().startsWith(QStringLiteral("修改自动备份设置：")));
        // The log entry names the path when backup is on, and a fixed text when it is off.
        QVERIFY(logEvents().first().contains(on ? expected : QStringLiteral("关闭自动备份")));
    }

    void unchangedSettingsAreNotLogged() {
        TestDataFile data;
        // The values match what the window would store again, path slash included, so accepting
        // them unchanged must write no log entry.
        data.db().execute(
            QStringLiteral("UPDATE publicSet SET BackupOpend = 1, BackUpMsg = 1, BackupPath = ?, "
                           "BackupFromDate = '2026-03-01', BackupTimes = '5'"),
            {folder()});
        frmBackupData window(data.session());
        window.cmdOK_Click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(logEvents(), QStringList());
    }

    void browseFolder() {
        TestDataFile data;
        frmBackupData window(data.session());
        chkOpen(&window)->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand to enable the path
        // controls before cmdDown is clicked.
        window.chkOpen_Click();
        txtPath(&window)->setText(QStringLiteral("/old/"));
        QString answer = m_folder.path();
        QList<FileDialogs::Request> asked;
        FileDialogs::setHandler([&](const FileDialogs::Request& request) {
            asked << request;
            return answer;
        });
        cmdDown(&window)->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, FileDialogs::Kind::Folder);
        QCOMPARE(txtPath(&window)->text(), m_folder.path());
        // An empty answer stands for a cancelled dialog, and the path shown must stay as it was.
        answer.clear(); // cancelled
        cmdDown(&window)->click();
        QCOMPARE(txtPath(&window)->text(), m_folder.path());
    }

    void manualBackup() {
        TestDataFile data;
        data.db().execute(
            QStringLiteral("UPDATE publicSet SET BackupPath = ?, BackupFromDate = '2026-01-01'"), {folder()});
        const QString target = m_folder.filePath(QStringLiteral("手动备份.KVB"));
        // Removed first, so the first real backup takes this path without the overwrite question.
        QFile::remove(target);
        frmBackupData window(data.session());
        QList<FileDialogs::Request> asked;
        // Answers are taken in order: the first click cancels, the second saves to target, and the
        // third answer is replaced below before it is used.
        QStringList answers{QString(), target, target};
        FileDialogs::setHandler([&](const FileDialogs::Request& request) {
            asked << request;
            return answers.takeFirst();
        });
        MessageBoxRecorder boxes;

        // Cancelled: nothing at all.
        cmdBack(&window)->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, FileDialogs::Kind::SaveFile);
        QCOMPARE(asked.first().startPath, folder());
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(logEvents(), QStringList());
        QCOMPARE(stored().text(0, "BackupFromDate"), QStringLiteral("2026-01-01"));

        cmdBack(&window)->click();
        const QString done = QStringLiteral("用户手动备份2.00版本数据 至“") + target + QStringLiteral("”");
        QVERIFY(QFile::exists(target));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("备份数据成功"));
        QCOMPARE(boxes.texts().first(),
                 done + QStringLiteral(
                            " 成功，建议保存到U盘或其他电脑中，用于电脑硬盘损坏、丢失情况下的数据恢复。"));
        QCOMPARE(logEvents(), QStringList{done});
        // A successful manual backup moves BackupFromDate to the fixed clock's date.
        QCOMPARE(stored().text(0, "BackupFromDate"), QStringLiteral("2026-05-14"));
        QVERIFY(window.isEnabled());
        QCOMPARE(window.result(), 0); // stays open

        // The file exists now: No asks for another name, and cancelling that ends it.
        boxes.clear();
        // The first answer names the existing file; after No the dialog is asked again, and the
        // empty answer ends it, so both answers are used up.
        answers = {target, QString()};
        boxes.queueAnswer(QMessageBox::No);
        cmdBack(&window)->click();
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("备份数据文件已经存在，要覆盖已经存在的文件吗？")});
        QCOMPARE(boxes.shown().first().defaultButton, QMessageBox::No);
        QVERIFY(answers.isEmpty());
        QCOMPARE(logEvents().size(), 1);

        // A name typed without a suffix becomes a backup the restore lists.
        boxes.clear();
        const QString bare = m_folder.filePath(QStringLiteral("无后缀"));
        QFile::remove(bare + QStringLiteral(".KVB"));
        answers = {bare};
        cmdBack(&window)->click();
        // The .KVB suffix is added, and nothing is written under the bare name.
        QVERIFY(QFile::exists(bare + QStringLiteral(".KVB")));
        QVERIFY(!QFile::exists(bare));
        QCOMPARE(logEvents().last(),
                 QStringLiteral("用户手动备份2.00版本数据 至“") + bare + QStringLiteral(".KVB”"));
    }

    // The copy runs off the window's thread: the window handles its events meanwhile, and
    // while the data file is held its connection refuses changes, which the hold's end
    // would otherwise roll back unseen. Afterwards the connection changes again.
    void manualBackupCopiesWhileTheWindowRuns() {
        TestDataFile data;
        const QString target = m_folder.filePath(QStringLiteral("线程.KVB"));
        frmBackupData window(data.session());
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return target; });
        MessageBoxRecorder boxes;
        // The probe tries a change on the data connection while the copy runs; finish is called
        // after the click returns, before ranDuringCopy and refusal are read.
        ChangeDuringCopy probe(data.db());
        cmdBack(&window)->click();
        probe.finish();

        QVERIFY(probe.ranDuringCopy);
        QVERIFY2(!probe.refusal.isEmpty(), "a change went through while the file was held");
        QCOMPARE(boxes.texts(), QStringList{BackupEngine::successText(target, false)});
        QVERIFY(QFile::exists(target));
        QVERIFY(!control<QProgressBar>(&window, QStringLiteral("ProgressBar"))->isVisible());
        // One changed row shows that the connection accepts changes again once the copy has ended.
        QCOMPARE(data.db().execute(QStringLiteral("UPDATE publicSet SET BackupTimes = '9'")), 1);
    }

    // The error is reported once the connection is open again, and the window closes.
    void failedManualBackupClosesTheWindow() {
        TestDataFile data;
        const QString target = m_folder.filePath(QStringLiteral("失败.KVB"));
        frmBackupData window(data.session());
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return target; });
        MessageBoxRecorder boxes;
        // Makes the copy step fail, and is reset right after the click so that later tests copy
        // normally.
        BackupEngine::failStepForTesting(BackupEngine::Step::Copy);
        cmdBack(&window)->click();
        BackupEngine::failStepForTesting(std::nullopt);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(data.db().isOpen());
        // No partial backup file is left behind, and the error is logged exactly once.
        QVERIFY(!QFile::exists(target));
        QCOMPARE(logEvents().size(), 1);
        QVERIFY(logEvents().first().startsWith(QStringLiteral("错误位置:备份数据")));
        QVERIFY(!boxes.texts().filter(QStringLiteral("无法写入备份文件")).isEmpty());
    }

    void manualBackupRefusals() {
        TestDataFile data;
        frmBackupData window(data.session());
        int asked = 0;
        // The first answer is the data file itself, which is refused; the second, empty, cancels
        // the repeated dialog, so asked reaches 2.
        QStringList answers{data.dataFile(), QString()};
        FileDialogs::setHandler([&](const FileDialogs::Request&) {
            ++asked;
            return answers.takeFirst();
        });
        MessageBoxRecorder boxes;
        // Level 1 is refused before any dialog opens, so no answer is taken.
        data.userLevel = 1;
        cmdBack(&window)->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("只有高级操作员和超级管理员才能备份数据！")});
        QCOMPARE(asked, 0);

        // The data file itself: refused, and the dialog comes again.
        data.userLevel = 2;
        boxes.clear();
        cmdBack(&window)->click();
        QCOMPARE(asked, 2);
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.texts().first().contains(QStringLiteral("不能作为备份文件")));
        QCOMPARE(logEvents(), QStringList());
        QVERIFY(data.db().isOpen());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_BackupWindow)
#include "tst_backupwindow.moc"
