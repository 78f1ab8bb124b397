/*
 * Tests the main window's deferred start-up step and the feedback address builder. Each
 * upgrade-wizard row writes a marker file into the support folder before frmMain is built and
 * queues one message-box answer. It then waits for the first box and checks whether the marker is
 * kept, how often the registered Restore handler ran, and that Backup is enabled again. Two focus
 * tests drive the tmrNew timer by hand to show the step leaves keyboard focus with a window opened
 * meanwhile. The last test checks percent-encoding of the feedback URL.
 */
#include "FeedbackPage.h"
#include "MainWindowFixture.h"
#include "TestDataFile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QUrlQuery>
#include <QtTest>

// The start-up step that runs shortly after the main window opens, and the
// hand-off of error reports to the feedback page.
class tst_DeferredTasks : public QObject {
    Q_OBJECT

    static void writeMarker(const TestDataFile& data, const QByteArray& content) {
        // The start-up step looks for this folder and name, and markerExists checks the same path,
        // so the two must change together.
        QFile marker(data.supportFolder() + QStringLiteral("New.TXT"));
        // A QVERIFY failure here returns from this helper only; the failure is recorded but the
        // calling test goes on.
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write(content);
    }
    static bool markerExists(const TestDataFile& data) {
        return QFile::exists(data.supportFolder() + QStringLiteral("New.TXT"));
    }

private slots:
    void initTestCase() {
        // Registered once for the whole run. BackupData is a no-op and Restore only counts calls
        // in restores, so rows see restore runs without either window opening.
        frmMain::registerWindow(frmMain::Window::BackupData, [](frmMain*) {});
        frmMain::registerWindow(frmMain::Window::Restore, [](frmMain*) { ++restores; });
    }

    // level is the user level given to the fixture, answer is the one queued button, and
    // firstBoxStart is how the first box's text must begin. With Yes, level 3 restores once and
    // level 2 does not; an empty marker gets a different first box and is removed.
    void upgradeWizard_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("markerStays");
        QTest::addColumn<int>("restoreRuns");
        QTest::addColumn<QString>("firstBoxStart");
        // The marker record is a quoted backup path ending in CRLF; the unquoted row checks that a
        // bare comma record still brings up the wizard box.
        const QByteArray quoted = "\"/home/office/Kelvaro2014-05-14 09_05_07.KVB\"\r\n";
        QTest::newRow("cancel asks again next time")
            << 3 << quoted << int(QMessageBox::Cancel) << true << 0 << "系统发现“Tenvora”数据，";
        QTest::newRow("no removes the marker")
            << 3 << quoted << int(QMessageBox::No) << false << 0 << "系统发现“Tenvora”数据，";
        QTest::newRow("yes restores for the administrator")
            << 3 << quoted << int(QMessageBox::Yes) << true << 1 << "系统发现“Tenvora”数据，";
        QTest::newRow("yes by another level is refused")
            << 2 << quoted << int(QMessageBox::Yes) << true << 0 << "系统发现“Tenvora”数据，";
        QTest::newRow("empty marker is offered for removal")
            << 3 << QByteArray() << int(QMessageBox::Yes) << false << 0 << "数据升级(恢复)标记文件";
        QTest::newRow("unquoted record") << 3 << QByteArray("/tmp/old.KVB,x") << int(QMessageBox::Cancel)
                                         << true << 0 << "系统发现“Tenvora”数据，";
    }
    void upgradeWizard() {
        QFETCH(int, level);
        QFETCH(QByteArray, marker);
        QFETCH(int, answer);
        QFETCH(bool, markerStays);
        QFETCH(int, restoreRuns);
        QFETCH(QString, firstBoxStart);
        // The marker is written before frmMain is created below, because the deferred step reads
        // it after loadWindow.
        MainWindowFixture f(level, false);
        writeMarker(f.data, marker);
        // restores is static and shared by all rows, so each row starts it again at zero.
        restores = 0;
        // The answer is queued before the window exists, since the box comes from the deferred
        // step rather than from loadWindow.
        f.boxes.queueAnswer(QMessageBox::StandardButton(answer));
        f.window = new frmMain(f.data.session());
        QVERIFY(f.window->loadWindow(nullptr));
        // Just after loadWindow the deferred step has not run yet, and Backup stays disabled until
        // it finishes.
        QVERIFY(!f.window->command(frmMain::Command::Backup)->isEnabled());
        // QTRY_VERIFY spins the event loop until its timeout, which lets tmrNew fire.
        QTRY_VERIFY(!f.boxes.shown().isEmpty());
        QVERIFY(f.boxes.shown().first().text.startsWith(firstBoxStart));
        // Only wizard boxes carry this title and name the backup file; the empty-marker box is
        // checked by its opening alone.
        if (firstBoxStart.startsWith(u"系统发现")) {
            QCOMPARE(f.boxes.shown().first().title, QStringLiteral("数据升级(恢复)向导"));
            QVERIFY(f.boxes.shown().first().text.contains(QStringLiteral(".KVB")));
        }
        QCOMPARE(markerExists(f.data), markerStays);
        QCOMPARE(restores, restoreRuns);
        QVERIFY(f.window->command(frmMain::Command::Backup)->isEnabled());
    }

    // With no marker the step shows no box and still re-enables Backup.
    void withoutMarkerTheBackupCommandReturns() {
        MainWindowFixture f;
        QTRY_VERIFY(f.window->command(frmMain::Command::Backup)->isEnabled());
        QVERIFY(f.boxes.shown().isEmpty());
    }

    void startUpStepLeavesTheKeysInTheWindowOpenedMeanwhile() {
        // On a busy machine the step runs after the user has opened a window.
        MainWindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QWidget opened(f.window, Qt::Window);
        opened.show();
        QTRY_COMPARE(QApplication::activeWindow(), &opened);
        QVERIFY(f.window->isEnabled());
        // A zero interval runs the step on the next event-loop pass; the wait below relies on the
        // timer being inactive once its timeout has been handled.
        f.window->tmrNew.start(0);
        QTRY_VERIFY(!f.window->tmrNew.isActive());
        // Any activation the step asked for has reached the window system's queue: handled now.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &opened);
    }

    void startUpStepLeavesTheKeysToAWindowJustShown() {
        // The window system reports the new window active a moment after it shows:
        // a step run in that moment leaves the keys to it all the same.
        MainWindowFixture f;
        // Stopped so that the step runs only when invoked below, while opened is shown but not yet
        // reported active.
        f.window->tmrNew.stop();
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        QWidget opened(f.window, Qt::Window);
        opened.show();
        // At this moment the window system still reports f.window as active.
        QCOMPARE(QApplication::activeWindow(), f.window);
        // Emitting timeout with a direct connection runs the step synchronously inside this call,
        // within that gap.
        QVERIFY(QMetaObject::invokeMethod(&f.window->tmrNew, "timeout", Qt::DirectConnection));
        QTRY_COMPARE(QApplication::activeWindow(), &opened);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &opened);
    }

    // The report holds &, # and =, which would split the query or start a fragment if left
    // unencoded.
    void feedbackAddressIsEncoded() {
        const QString report = QStringLiteral("错误位置:X  错误描述:a&b#c=d  错误号:-1");
        const QUrl url = FeedbackPage::address(report, QStringLiteral("操作系统：Debian\\n内存大小：512MB"));
        QVERIFY(url.isValid());
        QVERIFY(url.path().endsWith(QStringLiteral("/service/feedback.asp")));
        const QString query = url.query(QUrl::FullyEncoded);
        QVERIFY(query.startsWith(QStringLiteral("softname=")));
        QVERIFY(query.indexOf(QStringLiteral("&version=2.00&content=")) > 0);
        QVERIFY(!query.contains(u'#'));
        const QUrlQuery items(url);
        // Decoding gives back the report exactly, so its separators were encoded rather than taken
        // as extra query items.
        QCOMPARE(items.queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded), report);
        QCOMPARE(items.queryItemValue(QStringLiteral("cInfo"), QUrl::FullyDecoded),
                 QStringLiteral("操作系统：Debian\\n内存大小：512MB"));
    }

private:
    // Static inline so that the capture-less lambda registered in initTestCase can increment it.
    static inline int restores = 0;
};

QTEST_MAIN(tst_DeferredTasks)
#include "tst_deferredtasks.moc"
