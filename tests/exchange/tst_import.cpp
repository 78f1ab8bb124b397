/*
 * Tests the supplier import routine and its three-step wizard by how they behave. Each test builds
 * a MainWindowFixture, writes rows in field=value form into a template file, and drives the wizard
 * by clicking its named controls. Handlers installed through FileDialogs and Help return chosen
 * paths and record help requests. Message boxes go through the fixture's boxes, which records what
 * was shown and gives back queued answers, so an answer must be queued before the click that asks.
 * Supplier and Log counts taken before an import are compared afterwards to prove what was written
 * or undone.
 */
#include "AppError.h"
#include "AppState.h"
#include "Controls.h"
#include "FileDialogs.h"
#include "GuardedVfs.h"
#include "Help.h"
#include "ImportTemplate.h"
#include "KeyboardReturn.h"
#include "MainWindowFixture.h"
#include "SupplierImport.h"
#include "TestDataFile.h"
#include "frmInData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <mutex>

// The window's controls by name.
namespace {

// Each helper returns the wizard's control with this name, typed for the checks. The tests call
// them again after every click instead of keeping pointers.
QPushButton* cmdCancel(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdCancel"));
}

QToolButton* cmdInPath(const QObject* window) {
    return control<QToolButton>(window, QStringLiteral("cmdInPath"));
}

QPushButton* cmdNext(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdNext"));
}

QPushButton* cmdPrevious(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdPrevious"));
}

QToolButton* cmdView(const QObject* window) {
    return control<QToolButton>(window, QStringLiteral("cmdView"));
}

QLabel* lblResult(const QObject* window) {
    return control<QLabel>(window, QStringLiteral("lblResult"));
}

QLineEdit* txtInPath(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtInPath"));
}

QLineEdit* txtOutPath(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtOutPath"));
}

QPlainTextEdit* txtProblems(const QObject* window) {
    return control<QPlainTextEdit>(window, QStringLiteral("txtProblems"));
}

} // namespace

// Qt Test runs each private slot as a test case. A slot named X_data adds the rows that X reads
// with QFETCH, and X runs once for each row.
class tst_Import : public QObject {
    Q_OBJECT

private slots:
    // As the program: no disabled control keeps the keys.
    void initTestCase() { returnKeyboardToOpeners(); }

    // Runs after every test function. Setting empty handlers drops lambdas that captured the
    // finished test's locals; if they stayed installed, a later dialog or help request would reach
    // locals that no longer exist.
    void cleanup() {
        FileDialogs::setHandler({});
        Help::setViewer({});
    }

    // --- The import routine -----------------------------------------------------------------

    void aFailureHalfWayLeavesNoRow() {
        MainWindowFixture f(SuperAdministrator, false);
        // Both counts are taken before the trigger exists, so the checks below prove the rollback
        // also undid any Log entry the routine made.
        const qint64 before = supplierCount();
        const qint64 logBefore =
            f.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Log")).integer(0, "n");
        // The data file refuses the fifth row, as a full disk or a broken file would, on whichever
        // connection writes it.
        f.data.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Supplier WHEN NEW.Name = "
                                           "'第5家' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        // With ten rows, rows one to four are inserted before the trigger aborts on the fifth. The
        // whole batch must then vanish, not just the refused row.
        QStringList rows;
        for (int i = 1; i <= 10; ++i)
            rows << QStringLiteral("供应商名称=第%1家|大类=办公用品").arg(i);
        QTemporaryDir folder;
        // The temporary folder lasts until the test ends, so the wizard below can still open the
        // same file.
        const QString path = fillTemplate(folder.path(), rows);
        // The database abort must reach the caller as an AppError. It must not come back as an
        // Outcome with problems.
        QVERIFY_THROWS_EXCEPTION(
            AppError, SupplierImport::importSuppliers(f.data.db(), path,
                                                      {QStringLiteral("admin"), SuperAdministrator}));
        QCOMPARE(supplierCount(), before);
        QCOMPARE(f.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Log")).integer(0, "n"),
                 logBefore);
        // The failing routine must not leave a transaction open on the fixture's connection.
        QVERIFY(!f.data.db().inTransaction());

        // The wizard shows the data file's error and ends at the failure page.
        frmInData wizard(f.data.session());
        // The first Next moves from step 1 to step 2, where a file can be chosen. The handler is
        // set before the browse click because that click asks the file dialog.
        cmdNext(&wizard)->click();
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return path; });
        cmdInPath(&wizard)->click();
        cmdNext(&wizard)->click();
        // A file with bad rows lists its problems without any box. A database error instead shows
        // exactly one box titled 错误 that carries the database's own message.
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown().first().title, QStringLiteral("错误"));
        QVERIFY(f.boxes.shown().first().text.contains(QStringLiteral("disk I/O error")));
        // The wizard still reaches step 3 on failure, but with Next disabled so it cannot finish.
        QCOMPARE(wizard.currStep, 3);
        QVERIFY(!wizard.importOK);
        QVERIFY(!cmdNext(&wizard)->isEnabled());
        QCOMPARE(supplierCount(), before);
        // Dropping the trigger means no later insert into this fixture's file is refused.
        f.data.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    }

    // --- The wizard ----------------------------------------------------------------------------

    void wizardStartsAtStepOne() {
        MainWindowFixture f(SuperAdministrator, false);
        frmInData wizard(f.data.session());
        QCOMPARE(wizard.windowTitle(), QStringLiteral("导入数据"));
        QCOMPARE(wizard.currStep, 1);
        // The step label names the current step out of three.
        QCOMPARE(control<QLabel>(&wizard, QStringLiteral("lblStep"))->text(),
                 QStringLiteral("第1/3步:导出标准模版，并录入数据"));
        QVERIFY(control<QWidget>(&wizard, QStringLiteral("fme(1)"))->isVisibleTo(&wizard));
        QVERIFY(!control<QWidget>(&wizard, QStringLiteral("fme(2)"))->isVisibleTo(&wizard));
        QVERIFY(!cmdPrevious(&wizard)->isEnabled());
        QVERIFY(cmdNext(&wizard)->isEnabled());
        // The instructions are seven lines joined by CRLF; splitting on \r\n counts them.
        QCOMPARE(
            control<QLabel>(&wizard, QStringLiteral("lblInfo"))->text().split(QStringLiteral("\r\n")).size(),
            7);
        QList<int> topics;
        QList<QWidget*> owners;
        // The viewer records each request instead of opening a page, so the test can check both
        // the topic and the widget the request came from.
        Help::setViewer([&](int topic, QWidget* from) {
            topics << topic;
            owners << from;
        });
        control<QPushButton>(&wizard, QStringLiteral("cmdHelp"))->click();
        QCOMPARE(topics, QList<int>{frmInData::helpTopic});
        // The page opens in front of the wizard, which is modal.
        QCOMPARE(owners, QList<QWidget*>{&wizard});
    }

    void nextWithoutAFileStaysAtStepTwo() {
        MainWindowFixture f(SuperAdministrator, false);
        frmInData wizard(f.data.session());
        // Text put in the output path before leaving step 1 is cleared by Next.
        txtOutPath(&wizard)->setText(QStringLiteral("/tmp/x.xlsx"));
        cmdNext(&wizard)->click();
        QCOMPARE(wizard.currStep, 2);
        QCOMPARE(txtOutPath(&wizard)->text(), QString());
        // Typing a path changes nothing: only the dialog chooses the file.
        txtInPath(&wizard)->setText(kTemplate);
        cmdNext(&wizard)->click();
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("请先浏览要导入的模版文件的路径！")});
        QCOMPARE(f.boxes.shown().first().title, QStringLiteral("警告"));
        QCOMPARE(wizard.currStep, 2);
        QVERIFY(control<QWidget>(&wizard, QStringLiteral("fme(2)"))->isVisibleTo(&wizard));
        // The warning also wipes the typed path.
        QCOMPARE(txtInPath(&wizard)->text(), QString());
        QVERIFY(cmdPrevious(&wizard)->isEnabled());
    }

    void aDeletedFileIsReported() {
        MainWindowFixture f(SuperAdministrator, false);
        QTemporaryDir folder;
        const QString path = fillTemplate(folder.path(), {QStringLiteral("供应商名称=甲|大类=办公用品")});
        frmInData wizard(f.data.session());
        cmdNext(&wizard)->click();
        // The checks sit in an inner lambda because QCOMPARE returns from its enclosing function
        // on failure. That only compiles in a function returning void, and this handler must
        // return a QString.
        FileDialogs::setHandler([&](const FileDialogs::Request& request) {
            [&] {
                QCOMPARE(request.kind, FileDialogs::Kind::OpenFile);
                QCOMPARE(request.caption, QStringLiteral("打开"));
                QCOMPARE(request.filter, QStringLiteral("Microsoft Excel (*.xlsx)"));
            }();
            // The answer has two spaces before the path and one after. They must be trimmed,
            // because both inFile and the field are expected to hold the bare path.
            return QStringLiteral("  ") + path + QStringLiteral(" ");
        });
        cmdInPath(&wizard)->click();
        QCOMPARE(wizard.inFile, path);
        QCOMPARE(txtInPath(&wizard)->text(), path);
        // Removing the file after it was chosen makes Next find it missing. The wizard then clears
        // inFile and the field, so another file has to be browsed.
        QVERIFY(QFile::remove(path));
        cmdNext(&wizard)->click();
        QCOMPARE(f.boxes.texts(),
                 QStringList{QStringLiteral("找不到您指定的文件，请重新浏览要导入的模版文件！")});
        QCOMPARE(wizard.currStep, 2);
        QCOMPARE(wizard.inFile, QString());
        QCOMPARE(txtInPath(&wizard)->text(), QString());
    }

    void closingAsksFromStepTwoOn() {
        MainWindowFixture f(SuperAdministrator, false);
        {
            // On step 1, cancel closes the wizard without asking. The block destroys this wizard
            // before the second one is made.
            frmInData wizard(f.data.session());
            wizard.show();
            cmdCancel(&wizard)->click();
            QVERIFY(!wizard.isVisible());
            QVERIFY(f.boxes.shown().isEmpty());
        }
        frmInData wizard(f.data.session());
        wizard.show();
        cmdNext(&wizard)->click();
        // The queued No answers the exit question, so the wizard stays open. That box's default
        // button is Yes.
        f.boxes.queueAnswer(QMessageBox::No);
        cmdCancel(&wizard)->click();
        QVERIFY(wizard.isVisible());
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("确实要退出导入数据向导吗？")});
        QCOMPARE(f.boxes.shown().first().title, QStringLiteral("退出"));
        QCOMPARE(f.boxes.shown().first().defaultButton, QMessageBox::Yes);
        f.boxes.queueAnswer(QMessageBox::Yes);
        // close() asks the same question as 取消, and the queued Yes lets it close.
        wizard.close();
        QVERIFY(!wizard.isVisible());
    }

    void aFailedImportListsItsProblemsAndAllowsAnotherTry() {
        MainWindowFixture f(SuperAdministrator, false);
        QTemporaryDir folder;
        // 家具 is a category that does not exist. The single data row is reported as 第2行, so problem
        // rows count the file's lines with the first data row as 2.
        const QString bad = fillTemplate(folder.path(), {QStringLiteral("供应商名称=甲|大类=家具")});
        frmInData wizard(f.data.session());
        wizard.show();
        wizard.activateWindow();
        // Focus can only be checked in an active window; otherwise focusWidget stays null.
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        cmdNext(&wizard)->click();
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return bad; });
        cmdInPath(&wizard)->click();
        // The path with the keys: the import disables it, and the keys go on to the problems found.
        txtInPath(&wizard)->setFocus();
        cmdNext(&wizard)->click();
        QCOMPARE(wizard.currStep, 3);
        // QTRY_COMPARE polls because the focus may move through the event loop after click
        // returns.
        QTRY_COMPARE(QApplication::focusWidget(), txtProblems(&wizard));
        QVERIFY(!wizard.importOK);
        QCOMPARE(lblResult(&wizard)->text(),
                 QStringLiteral("导入数据失败，请检测选择的文件是否是系统要求的标准模版格式！"));
        // A failed result is shown in pure red.
        QCOMPARE(lblResult(&wizard)->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        QVERIFY(txtProblems(&wizard)->isVisible());
        QVERIFY(txtProblems(&wizard)->isReadOnly());
        QCOMPARE(txtProblems(&wizard)->toPlainText(), QStringLiteral("第2行：大类“家具”不存在。"));
        QVERIFY(!cmdNext(&wizard)->isEnabled());
        QVERIFY(cmdPrevious(&wizard)->isEnabled());
        // Problems in the rows are shown on the page, never in a box.
        QVERIFY(f.boxes.shown().isEmpty());

        // Previous on the failure page returns to step 2 with the path cleared, so a new file must
        // be browsed.
        cmdPrevious(&wizard)->click();
        QCOMPARE(wizard.currStep, 2);
        QCOMPARE(txtInPath(&wizard)->text(), QString());
        const QString good = fillTemplate(folder.path(), {QStringLiteral("供应商名称=甲|大类=办公用品")});
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return good; });
        cmdInPath(&wizard)->click();
        cmdNext(&wizard)->click();
        QVERIFY(wizard.importOK);
        QCOMPARE(wizard.importCount, 1);
        // After a successful import the problem list is hidden again, though the label keeps the
        // earlier colour.
        QVERIFY(!txtProblems(&wizard)->isVisible());
        // The failure's colour stays for the rest of the run.
        QCOMPARE(lblResult(&wizard)->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    }

    // 取消 during the import asks as before; once answered yes, the import stops, nothing is
    // written and the wizard closes. Answered no, the import goes on.
    // Whichever control had the keys when the import began, 取消 has them while it runs.
    void quittingDuringTheImportStopsIt_data() {
        // quit chooses the answer to the exit question; keysOn names the control that has focus
        // when the import starts.
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("keysOn");
        QTest::newRow("yes") << true << QStringLiteral("cmdNext");
        QTest::newRow("no") << false << QStringLiteral("cmdNext");
        QTest::newRow("yes, keys in the path") << true << QStringLiteral("txtInPath");
    }
    void quittingDuringTheImportStopsIt() {
        QFETCH(bool, quit);
        QFETCH(QString, keysOn);
        MainWindowFixture f(SuperAdministrator, false);
        const qint64 before = supplierCount();
        const qint64 logBefore =
            f.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Log")).integer(0, "n");
        QStringList rows;
        // With 600 rows the progress bar moves past zero while rows are still being handled,
        // leaving time for the click made inside the progress handler.
        for (int i = 1; i <= 600; ++i)
            rows << QStringLiteral("供应商名称=第%1家|大类=办公用品").arg(i);
        QTemporaryDir folder;
        const QString path = fillTemplate(folder.path(), rows);
        frmInData wizard(f.data.session());
        wizard.show();
        wizard.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        cmdNext(&wizard)->click();
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return path; });
        cmdInPath(&wizard)->click();
        // Focus goes to the row's chosen control. Next or the path field, both disabled during the
        // import, must hand the keys to 取消.
        control<QWidget>(&wizard, keysOn)->setFocus();
        // Clicked while the rows are being read and stored; the keys left the disabled control for 取消.
        int clicks = 0;
        QWidget* keysWhileRunning = nullptr;
        // Each change of the bar runs this handler on the wizard's thread. The first value above
        // zero shows that rows are being processed.
        connect(control<QProgressBar>(&wizard, QStringLiteral("ProgressBar")), &QProgressBar::valueChanged,
                &wizard, [&](int percent) {
                    // clicks++ == 0 makes the handler act only once, even though progress keeps
                    // arriving after a No answer.
                    if (percent > 0 && clicks++ == 0) {
                        keysWhileRunning = QApplication::focusWidget();
                        QVERIFY(!cmdNext(&wizard)->isEnabled());
                        QVERIFY(cmdCancel(&wizard)->isEnabled());
                        f.boxes.queueAnswer(quit ? QMessageBox::Yes : QMessageBox::No);
                        cmdCancel(&wizard)->click();
                    }
                });
        // The checks after this click rely on it returning only when the import is over, whether
        // stopped or completed.
        cmdNext(&wizard)->click();
        QCOMPARE(clicks > 0, true);
        QCOMPARE(keysWhileRunning, cmdCancel(&wizard));
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("确实要退出导入数据向导吗？")});
        QVERIFY(!f.data.db().inTransaction());
        QCOMPARE(wizard.isVisible(), !quit);
        QCOMPARE(wizard.importOK, !quit);
        // With No, all 600 suppliers and one Log entry are added; with Yes, none of either.
        QCOMPARE(supplierCount(), before + (quit ? 0 : rows.size()));
        QCOMPARE(f.data.db().query(QStringLiteral("SELECT count(*) AS n FROM Log")).integer(0, "n"),
                 logBefore + (quit ? 0 : 1));
    }

    // The rows go to the file through a connection and a thread of the import's own: half-way
    // the window's connection holds no transaction and sees none of them, and the file's write
    // lock is never taken on the window's thread. A stop half-way leaves the file as it was.
    void theRowsAreWrittenOffTheWindowsThread_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("let through") << false;
        QTest::newRow("stopped half-way") << true;
    }
    void theRowsAreWrittenOffTheWindowsThread() {
        QFETCH(bool, stop);
        MainWindowFixture f(SuperAdministrator, false);
        const qint64 before = supplierCount();
        // Reads the whole data file; if it cannot be opened, the result is an empty array.
        const auto fileBytes = [&f] {
            QFile file(f.data.db().path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray bytesBefore = fileBytes();
        QStringList rows;
        for (int i = 1; i <= 2000; ++i)
            rows << QStringLiteral("供应商名称=第%1家|大类=办公用品").arg(i);
        QTemporaryDir folder;
        const QString path = fillTemplate(folder.path(), rows);
        // Which threads raised the file to the write lock (RESERVED or more), in the order of the changes.
        std::mutex mutex;
        // The highest lock level last reported for the files, shared across threads under the
        // mutex.
        int level = 0;
        QSet<QThread*> writers;
        // The watch can be called on any thread that changes a lock, so level and writers are
        // changed only while holding the mutex.
        GuardedVfs::setLockWatchForTesting([&](const std::vector<GuardedVfs::HeldLock>& held) {
            int highest = 0;
            for (const GuardedVfs::HeldLock& file : held)
                highest = std::max(highest, file.level);
            const std::lock_guard lock(mutex);
            // Only a rise from below 2 to 2 or more records the thread. For example, 1→2 records
            // it, while 2→4 does not, because the write lock was already held.
            if (highest >= 2 && level < 2)
                writers.insert(QThread::currentThread());
            level = highest;
        });
        frmInData wizard(f.data.session());
        wizard.show();
        cmdNext(&wizard)->click();
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return path; });
        cmdInPath(&wizard)->click();
        bool seenHalfWay = false;
        connect(control<QProgressBar>(&wizard, QStringLiteral("ProgressBar")), &QProgressBar::valueChanged,
                &wizard, [&](int percent) {
                    // Acts once, at the first value from 50 up to 99.
                    if (percent < 50 || percent >= 100 || seenHalfWay)
                        return;
                    seenHalfWay = true;
                    QVERIFY(!f.data.db().inTransaction());
                    // Half-way, the window's connection still counts the old number of suppliers.
                    QCOMPARE(supplierCount(), before);
                    if (stop) {
                        f.boxes.queueAnswer(QMessageBox::Yes);
                        cmdCancel(&wizard)->click();
                    }
                });
        cmdNext(&wizard)->click();
        // The watch is removed before the checks, so no later lock change reaches the captured
        // locals.
        GuardedVfs::setLockWatchForTesting({});
        QVERIFY(seenHalfWay);
        QVERIFY(!writers.isEmpty());
        // qApp->thread() is the window's thread; it must never have taken the write lock.
        QVERIFY(!writers.contains(qApp->thread()));
        QCOMPARE(wizard.importOK, !stop);
        QCOMPARE(supplierCount(), before + (stop ? 0 : rows.size()));
        if (stop) {
            // Identical bytes and no -journal file show that the stop left the data file exactly
            // as it was, with no rollback journal left behind.
            QVERIFY(fileBytes() == bytesBefore);
            QVERIFY(!QFile::exists(f.data.db().path() + QStringLiteral("-journal")));
        }
    }

    void successRefreshesTheMainList_data() {
        QTest::addColumn<bool>("byFinish");
        QTest::newRow("完成") << true;
        QTest::newRow("取消") << false;
    }
    void successRefreshesTheMainList() {
        QFETCH(bool, byFinish);
        // The default fixture provides f.window, whose list listedNames reads.
        MainWindowFixture f;
        QTemporaryDir folder;
        const QString path = fillTemplate(folder.path(), {QStringLiteral("供应商名称=新来的|大类=办公用品"),
                                                          QStringLiteral("供应商名称=又一家|大类=电子产品")});
        QVERIFY(!f.listedNames().contains(QStringLiteral("新来的")));
        frmInData wizard(f.window->session(), f.window);
        // The test makes this connection itself, so the refresh comes through suppliersImported
        // reaching showAddedSuppliers.
        connect(&wizard, &frmInData::suppliersImported, f.window, &frmMain::showAddedSuppliers);
        wizard.show();
        cmdNext(&wizard)->click();
        FileDialogs::setHandler([&](const FileDialogs::Request&) { return path; });
        cmdInPath(&wizard)->click();
        cmdNext(&wizard)->click();
        QVERIFY(wizard.importOK);
        QCOMPARE(lblResult(&wizard)->text(),
                 QStringLiteral("导入数据成功,共导入2个供应商，导入数据向导结束！"));
        // A successful result is shown in dark green.
        QCOMPARE(lblResult(&wizard)->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
        // After success Next becomes 完成 and Previous is disabled, so the import cannot be repeated
        // from here.
        QCOMPARE(cmdNext(&wizard)->text(), QStringLiteral("完成(&F)"));
        QVERIFY(cmdNext(&wizard)->isEnabled());
        QVERIFY(!cmdPrevious(&wizard)->isEnabled());
        QVERIFY(control<QWidget>(&wizard, QStringLiteral("fme(3)"))->isVisible());
        (byFinish ? cmdNext(&wizard) : cmdCancel(&wizard))->click();
        // After success, either 完成 or 取消 closes the wizard with no question, and both leave the
        // two new names listed.
        QVERIFY(!wizard.isVisible());
        QVERIFY(f.boxes.shown().isEmpty());
        QVERIFY(f.listedNames().contains(QStringLiteral("新来的")));
        QVERIFY(f.listedNames().contains(QStringLiteral("又一家")));
    }

    // Below level 2 neither the wizard's command nor the routine imports, whatever calls them.
    void aJuniorOperatorImportsNothing() {
        MainWindowFixture f(JuniorOperator);
        const qint64 before = supplierCount();
        QTemporaryDir folder;
        const QString path = fillTemplate(folder.path(), {QStringLiteral("供应商名称=新来的|大类=办公用品")});
        // Called directly for a JuniorOperator user, the routine returns a permission problem
        // instead of throwing, and writes nothing.
        const SupplierImport::Outcome outcome =
            SupplierImport::importSuppliers(f.data.db(), path, {QStringLiteral("clerk"), JuniorOperator});
        QVERIFY(!outcome.imported);
        QCOMPARE(outcome.problems, QStringList{QStringLiteral("当前用户没有导入供应商的权限！")});
        QCOMPARE(supplierCount(), before);

        bool opened = false;
        // The zero timer fires once the event loop runs. If openOver showed the wizard modally,
        // the timer would find it visible and reject it, so the test cannot hang.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* wizard = qobject_cast<frmInData*>(widget); wizard && wizard->isVisible()) {
                    opened = true;
                    wizard->reject();
                }
            }
        });
        frmInData::openOver(f.window, f.window->session());
        // Runs the timer when openOver returned without opening anything.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
    }

    void templateIsHandedOut() {
        MainWindowFixture f(SuperAdministrator, false);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("我的模版.xlsx"));
        frmInData wizard(f.data.session());
        // Answers are handed out one per dialog request.
        QStringList answers = {target};
        int asked = 0;
        FileDialogs::setHandler([&](const FileDialogs::Request& request) {
            ++asked;
            [&] {
                QCOMPARE(request.kind, FileDialogs::Kind::SaveFile);
                QCOMPARE(request.caption, QStringLiteral("保存模版至"));
            }();
            // Once the answers run out, the handler returns an empty path, which ends the
            // re-asking loop below.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });

        // Not installed: the user is told, and can still go on.
        cmdView(&wizard)->click();
        // With no MOD/InData.xlsx under the support folder there is no template to copy, and the
        // wizard stays on step 1.
        QCOMPARE(f.boxes.texts(),
                 QStringList{QStringLiteral("找不到需要的文件，建议备份数据，重安装本软件！")});
        QVERIFY(!QFile::exists(target));
        QCOMPARE(wizard.currStep, 1);

        // The template goes where the wizard looks: the support folder followed directly by MOD,
        // so supportFolder must end with a separator.
        QVERIFY(QDir().mkpath(f.data.supportFolder() + QStringLiteral("MOD")));
        QVERIFY(QFile::copy(kTemplate, f.data.supportFolder() + QStringLiteral("MOD/InData.xlsx")));
        f.boxes.clear();
        answers = {target};
        cmdView(&wizard)->click();
        QCOMPARE(txtOutPath(&wizard)->text(), target);
        QFile copy(target);
        QFile blank(kTemplate);
        QVERIFY(copy.open(QIODevice::ReadOnly) && blank.open(QIODevice::ReadOnly));
        // The saved template must match the installed one byte for byte.
        QCOMPARE(copy.readAll(), blank.readAll());
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown().first().title, QStringLiteral("获取“导入数据”标准EXCEL模版成功"));
        // The text must match exactly, including the CRLFs, the quotes around the path and the
        // trailing space.
        QCOMPARE(f.boxes.shown().first().text,
                 QStringLiteral("“导入数据”标准EXCEL模版已经保存在: '\r\n") + target +
                     QStringLiteral(
                         "'\r\n您可以打开该EXCEL文件，按要求录入相关的数据了。录入完成后，再使用本向导，"
                         "导入相关数据至系统。\r\n\r\n "));

        // Over an existing file it asks; No shows the dialog again.
        f.boxes.clear();
        asked = 0;
        answers = {target};
        f.boxes.queueAnswer(QMessageBox::No);
        cmdView(&wizard)->click();
        // Two requests are made. The first returns target, which exists from the previous copy,
        // and the queued No refuses the overwrite. The dialog is then shown again, gets an empty
        // answer, and the attempt ends with no further box.
        QCOMPARE(asked, 2);
        QCOMPARE(f.boxes.texts(),
                 QStringList{QStringLiteral("该文件已经存在，确实要覆盖已经存在的文件吗？")});
        QCOMPARE(f.boxes.shown().first().defaultButton, QMessageBox::No);

        // A folder that does not exist.
        f.boxes.clear();
        // A path in a folder that does not exist is rejected, and the message repeats the path.
        answers = {QStringLiteral("/nonexistent/目录/a.xlsx")};
        cmdView(&wizard)->click();
        QCOMPARE(f.boxes.texts(),
                 QStringList{QStringLiteral("/nonexistent/目录/a.xlsx不合法，导出模版失败！")});
    }
};

// QTEST_MAIN creates the QApplication and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Import)
#include "tst_import.moc"
