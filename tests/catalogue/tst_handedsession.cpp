#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "DataFilePaths.h"
#include "DataRestore.h"
#include "Database.h"
#include "ErrorReport.h"
#include "FileDialogs.h"
#include "LogSearchIndex.h"
#include "MessageBoxRecorder.h"
#include "OperationLog.h"
#include "Session.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "TestDataFile.h"
#include "UserAccounts.h"
#include "UserSettings.h"
#include "frmBackupData.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmModiPwd.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// A window handed a session works on that session's connection, as that
// session's user: every log entry it writes lands there under that user, and the
// other session on the same program folder sees nothing of it.
class tst_HandedSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};

private slots:
    void initTestCase() {
        qputenv("HOME", m_home.path().toUtf8());
        Clock::setInstance(&m_clock);
    }
    void cleanupTestCase() {
        Clock::setInstance(nullptr);
        FileDialogs::setHandler({});
    }

    void everyLogEntryGoesToTheHandedConnectionUnderItsUser();
};

namespace {

// A second session: the program's data file opened on a connection of its own,
// logged in as "clerk", with copies held in memory of its own.
struct HandedSession {
    std::unique_ptr<Database> connection = std::make_unique<Database>();
    QString userName = QStringLiteral("clerk");
    int userLevel = SuperAdministrator;
    qint64 loginCount = 4;
    QDateTime lastLoginTime;
    UserSettings settings;
    SupplierSearchIndex search{[this] { return connection.get(); }};
    SupplierDrawIndex draw{[this] { return connection.get(); }};
    LogSearchIndex log{[this] { return connection.get(); }};

    Session session() {
        return Session(connection, userName, userLevel, loginCount, lastLoginTime, settings,
                       {&search, &draw, &log});
    }
};

qint64 lastEntry(Database& db) {
    return db.query(QStringLiteral("SELECT coalesce(max(ID), 0) AS n FROM Log"))
        .integer(0, QStringLiteral("n"));
}

// The entries after `after`, each as "user|type|event".
QStringList entriesAfter(Database& db, qint64 after) {
    const RecordSet rows = db.query(
        QStringLiteral("SELECT userName, theType, Event FROM Log WHERE ID > ? ORDER BY ID"), {after});
    QStringList entries;
    for (qint64 i = 0; i < rows.rowCount(); ++i)
        entries << rows.text(i, QStringLiteral("userName")) + u'|' +
                       QString::number(rows.integer(i, QStringLiteral("theType"))) + u'|' +
                       rows.text(i, QStringLiteral("Event"));
    return entries;
}

} // namespace

void tst_HandedSession::everyLogEntryGoesToTheHandedConnectionUnderItsUser() {
    TestDataFile data;
    QVERIFY(data.isValid());
    UserAccounts::addAccount(data.db(), QStringLiteral("clerk"), SuperAdministrator, QStringLiteral("pw1"));
    // The test data file's own session moves to a copy of the data file, as its
    // user "admin"; the handed session opens the data file itself.
    const QString copyPath = data.supportFolder() + QStringLiteral("Other.Dll");
    QVERIFY(QFile::copy(data.dataFile(), copyPath));
    data.db().close();
    DataFileKey::open(data.db(), copyPath, data.supportFolder());
    data.userName = QStringLiteral("admin");
    data.userLevel = SuperAdministrator;
    const qint64 otherStart = lastEntry(data.db());
    HandedSession handed;
    DataFileKey::open(*handed.connection, data.dataFile(), data.supportFolder());
    const Session session = handed.session();
    MessageBoxRecorder boxes;

    // Each step: what it wrote on the handed connection, all of it under "clerk".
    qint64 mark = lastEntry(session.db());
    const auto written = [&] {
        const QStringList entries = entriesAfter(session.db(), mark);
        mark = lastEntry(session.db());
        return entries;
    };

    {
        frmModiPwd change(session);
        control<QLineEdit>(&change, "txtPwd", 0)->setText(QStringLiteral("bad"));
        control<QLineEdit>(&change, "txtPwd", 1)->setText(QStringLiteral("Next1"));
        control<QLineEdit>(&change, "txtPwd", 2)->setText(QStringLiteral("Next1"));
        change.cmdOk_Click();
        control<QLineEdit>(&change, "txtPwd", 0)->setText(QStringLiteral("pw1"));
        change.cmdOk_Click();
    }
    QCOMPARE(written(), (QStringList{QStringLiteral("clerk|2|原密码错误，修改密码失败"),
                                     QStringLiteral("clerk|1|修改密码成功")}));

    {
        frmLogin login(session);
        QVERIFY(login.loadWindow());
        control<QComboBox>(&login, "comUsers")->setEditText(QStringLiteral("clerk"));
        control<QLineEdit>(&login, "txtPassword")->setText(QStringLiteral("wrong"));
        login.cmd_OK_Click();
    }
    QCOMPARE(written(), QStringList{QStringLiteral("clerk|2|用户 clerk 输入密码错误")});
    // A refused login leaves no one logged in on the session; the next login is clerk's again.
    QCOMPARE(handed.userLevel, 0);
    QCOMPARE(data.userLevel, int(SuperAdministrator));
    session.logIn(QStringLiteral("clerk"), SuperAdministrator, 5, QDateTime());

    const QString backup = m_home.filePath(QStringLiteral("handed.KVB"));
    FileDialogs::setHandler([backup](const FileDialogs::Request&) { return backup; });
    {
        frmBackupData window(session);
        window.cmdBack_Click();
    }
    const QStringList backedUp = written();
    QCOMPARE(backedUp.size(), 1);
    QVERIFY2(backedUp.first().startsWith(QStringLiteral("clerk|1|用户手动备份")),
             qPrintable(backedUp.first()));

    // The restore opens the data file anew into the session's slot.
    boxes.queueAnswer(QMessageBox::Yes);
    QVERIFY(restoreDataFile(nullptr, session, QString()));
    QVERIFY(session.db().isOpen());
    mark = lastEntry(session.db()) - 1;
    QCOMPARE(written(),
             QStringList{QStringLiteral("clerk|1|恢复数据，来自“") + backup + QStringLiteral("”")});

    {
        frmMain window{session};
        QVERIFY(window.loadWindow(nullptr));
        mark = lastEntry(session.db());
        session.db().execute(QStringLiteral("ALTER TABLE Supplier RENAME TO SupplierElsewhere"));
        window.showListAt(1);
        session.db().execute(QStringLiteral("ALTER TABLE SupplierElsewhere RENAME TO Supplier"));
        const QStringList failed = written();
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().startsWith(QStringLiteral("clerk|3|")), qPrintable(failed.first()));
    }

    // With no main window open, a window's error report is logged on the session it was handed.
    const AppError failure(QStringLiteral("磁盘已满"), QStringLiteral("SQLCipher"), -13);
    reportError(session, failure,
                {QStringLiteral("日志--窗体装载"), QString(), nullptr, ReportVariant::ReportWithoutOffer});
    QCOMPARE(written(), QStringList{QStringLiteral("clerk|3|") +
                                    errorReportText(failure, QStringLiteral("日志--窗体装载"))});

    QCOMPARE(entriesAfter(data.db(), otherStart), QStringList());
    QFile::remove(newMarkerPath());
}

QTEST_MAIN(tst_HandedSession)
#include "tst_handedsession.moc"
