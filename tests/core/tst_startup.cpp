#include "AppState.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "DataFileRekey.h"
#include "Database.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"
#include "frmLogin.h"
#include "frmSplash.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QtTest>

using DataFileRekey::Step;

namespace {

// Releases `painted` at each paint of the widget it watches.
class PaintWatch : public QObject {
public:
    QSemaphore painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted.release();
        return QObject::eventFilter(watched, event);
    }
};

// What the splash window showed when it was painted.
struct Shown {
    QString text;
    int value = -1;
    bool barVisible = false;
    QSize size;
    bool operator==(const Shown&) const = default;
};

} // namespace

class tst_StartUp : public QObject {
    Q_OBJECT

private slots:
    void splashOpensTheDataFileAndEnablesTheLogin() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QPointer<frmSplash> splash = new frmSplash(data.session());
        QSignalSpy loaded(splash.data(), &frmSplash::loginLoaded);
        splash->start();
        QVERIFY(data.db().isOpen());
        QCOMPARE(appPath, data.programFolder());
        frmLogin* login = splash->loginWindow();
        QVERIFY(login);
        // The opener makes closing the login window end the program.
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().first().value<frmLogin*>(), login);
        QVERIFY(login->isVisible());
        QVERIFY(!login->isEnabled());
        QVERIFY(login->frmLoginEnd);
        QCOMPARE(control<QComboBox>(login, QStringLiteral("comUsers"))->currentText(),
                 QStringLiteral("admin"));

        QTRY_VERIFY(splash.isNull()); // closed at the fourth tick
        QVERIFY(login->isEnabled());
        QVERIFY(control<QPushButton>(login, QStringLiteral("cmd_OK"))->isEnabled());
        QVERIFY(!end.requested());
        QVERIFY(boxes.shown().isEmpty());
        login->frmLoginEnd = false;
        delete login;
    }

    // At the first start the data file is given the install's key: the splash grows to say
    // what is being done, with a bar that moves, and is painted all the while (the key is
    // changed on a thread of its own). At each step the re-key waits until the window has
    // been painted by the event loop, and notes what it showed: the step before, done.
    void splashShowsTheKeyChangeAndIsPaintedMeanwhile() {
        TestDataFile data(false);
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QPointer<frmSplash> splash = new frmSplash(data.session());
        auto* bar = splash->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        auto* label = splash->findChild<QLabel*>(QStringLiteral("lbl"));
        QVERIFY(bar && label);
        PaintWatch watch;
        splash->installEventFilter(&watch);
        QList<Step> stepsSeen;
        QList<Shown> shown;
        bool allPainted = true;
        DataFileRekey::setStepHook([&](Step step) {
            QMetaObject::invokeMethod(
                splash,
                [&] {
                    shown << Shown{label->text(), bar->value(), bar->isVisible(), splash->size()};
                    watch.painted.acquire(watch.painted.available());
                    splash->update();
                },
                Qt::BlockingQueuedConnection);
            stepsSeen << step;
            // A safety net only: the window is painted at once unless the event loop is stopped.
            allPainted = watch.painted.tryAcquire(1, 60000) && allPainted;
        });
        splash->start();
        DataFileRekey::setStepHook({});

        QVERIFY(allPainted);
        QCOMPARE(stepsSeen,
                 (QList<Step>{Step::WriteKey, Step::Copy, Step::Sync, Step::Check, Step::Replace}));
        const QSize grown(360, 64);
        QCOMPARE(shown.mid(1),
                 (QList<Shown>{
                     {QStringLiteral("正在更换数据文件的密钥：生成密钥..."), 0, true, grown},
                     {QStringLiteral("正在更换数据文件的密钥：加密数据..."), 700, true, grown},
                     {QStringLiteral("正在更换数据文件的密钥：写入磁盘..."), 740, true, grown},
                     {QStringLiteral("正在更换数据文件的密钥：检查新文件..."), 990, true, grown},
                 }));
        QCOMPARE(shown.first().text, QStringLiteral("Loading")); // before the key change told anything
        // Done: the strip again, and the start-up goes on to the login.
        QVERIFY(data.db().isOpen());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(bar->isHidden());
        QCOMPARE(splash->size(), QSize(150, 19));
        frmLogin* login = splash->loginWindow();
        QVERIFY(login);
        QTRY_VERIFY(splash.isNull());
        QVERIFY(login->isEnabled());
        login->frmLoginEnd = false;
        delete login;
        QVERIFY(!end.requested());
        Database check;
        check.openForReading(data.dataFile(), DataFileKey::configured(data.supportFolder()));
    }

    void versionMismatchWarnsAndGoesOn() {
        TestDataFile data;
        data.db().execute(QStringLiteral("UPDATE publicSet SET Version = '1.50'"));
        MessageBoxRecorder boxes;
        frmLogin login(data.session());
        QVERIFY(login.loadWindow());
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("数据库的版本低于软件版本")));
        QCOMPARE(control<QComboBox>(&login, QStringLiteral("comUsers"))->count(), 1);
        login.frmLoginEnd = false;
    }

    void noAccountEndsTheProgram() {
        TestDataFile data;
        data.db().execute(QStringLiteral("DELETE FROM Users"));
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        frmLogin login(data.session());
        QVERIFY(!login.loadWindow());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("无法读取用户信息！")});
        QVERIFY(end.requested());
        login.frmLoginEnd = false;
    }

    void damagedDataFileEndsStartUpCleanly() {
        TestDataFile data(false);
        QFile file(data.dataFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database at all");
        file.close();
        MessageBoxRecorder boxes;
        ProgramEndRecorder end;
        QPointer<frmSplash> splash = new frmSplash(data.session());
        splash->start();
        QVERIFY(end.requested());
        QVERIFY(!splash->loginWindow());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().title, QStringLiteral("错误"));
        QTRY_VERIFY(splash.isNull());
    }
};

QTEST_MAIN(tst_StartUp)
#include "tst_startup.moc"
