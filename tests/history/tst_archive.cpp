/*
 * Tests archiving and removing projects, both through the history window's commands and through
 * ProjectArchive called directly. Each test builds a HistoryFixture, seeds draws with
 * addDrawnProject, opens the window on a row with openAt, queues message-box answers in the order
 * the boxes will appear, then runs a command. It then checks the stored Project, P_S, rndCondition
 * and Log rows, the supplier counters and the boxes shown. A fixed clock is installed before each
 * test and removed after, and failure cases add SQLite triggers that abort one statement to show
 * the whole change rolls back.
 */
#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "HistoryFixture.h"
#include "ProjectArchive.h"
#include "SupplierListView.h"
#include "TestDataFile.h"

#include <QAction>
#include <QtTest>

// Archiving and removing projects from the history window.
class tst_Archive : public QObject {
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0))};

    // Project A1: a first draw of suppliers 1, 2, 3 (1 and 2 confirmed) and a
    // supplementary draw of 4 and 5 (none confirmed), plus a supplier deleted since.
    static void addDrawnProject(HistoryFixture& f, const QString& prjNo = QStringLiteral("A1")) {
        // Added as the fixture's next project, so a project added later is newer and is listed
        // above it.
        f.addProject(prjNo, QStringLiteral("办公楼维修"));
        // One condition per draw, so each seeded project adds three rndCondition rows and six P_S
        // rows, the counts the removal tests check.
        const qint64 first = addCondition();
        const qint64 second = addCondition();
        const qint64 third = addCondition();
        addDrawn(prjNo, 1, first, true);
        addDrawn(prjNo, 2, first, true);
        addDrawn(prjNo, 3, first, false);
        // Supplier 99 appears only in P_S; the counters below list exactly five Supplier rows, IDs
        // 1 to 5.
        addDrawn(prjNo, 99, first, false);
        // A reRndTime marks a supplementary draw; the first draw's rows leave it null.
        addDrawn(prjNo, 4, second, false, QStringLiteral("2024-01-02 10:00:00"));
        addDrawn(prjNo, 5, third, false, QStringLiteral("2024-01-03 10:00:00"));
    }
    static qint64 addCondition() {
        TestDataFile::current().db().execute(
            "INSERT INTO rndCondition (SQL, TXT) VALUES ('SELECT 1', '【符合】')");
        // The new condition's ID, so the P_S rows added next point at it.
        return TestDataFile::current().db().lastInsertId();
    }
    static void addDrawn(const QString& prjNo, qint64 supplier, qint64 condition, bool confirmed,
                         const QVariant& reRndTime = QVariant()) {
        TestDataFile::current().db().execute(
            "INSERT INTO P_S (Project, Supplier, rndCondition, reRndTime, Confirm) VALUES (?, ?, ?, ?, ?)",
            {prjNo, supplier, condition, reRndTime, confirmed ? 1 : 0});
    }
    // "selNum/absentNum" of suppliers 1 to 5.
    static QStringList counters() {
        QStringList values;
        // Ordered by ID, so list index 0 is supplier 1 and index 4 is supplier 5.
        const RecordSet rows =
            TestDataFile::current().db().query("SELECT selNum, absentNum FROM Supplier ORDER BY ID");
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            values << rows.text(row, "selNum") + "/" + rows.text(row, "absentNum");
        return values;
    }
    static qint64 count(const QString& sql) {
        // The query must name its single value n; only the first row is read.
        return TestDataFile::current().db().query(sql).integer(0, "n");
    }
    static bool archived(const QString& prjNo = QStringLiteral("A1")) {
        // Read from the stored row, not from the window's list; any non-zero Confirm counts as
        // archived.
        return TestDataFile::current()
                   .db()
                   .query("SELECT Confirm FROM Project WHERE prjNo = ?", {prjNo})
                   .integer(0, "Confirm") != 0;
    }
    static QStringList logged(const QString& column = QStringLiteral("Event")) {
        QStringList events;
        // Only entries with theType 1, in insertion order, so last() is the newest project event.
        const RecordSet rows = TestDataFile::current().db().query(
            "SELECT Event, userName FROM Log WHERE theType = 1 ORDER BY ID");
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            events << rows.text(row, column);
        return events;
    }
    // The cell of column `key` in the main window's row of supplier `name`.
    static QString mainListCell(const HistoryFixture& f, const QString& name, const QString& key) {
        const SupplierListView* list = control<SupplierListView>(f.main.window, QStringLiteral("lstView"));
        const int column = list->columnOfKey(key);
        const QAbstractItemModel* rows = list->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            // Rows are matched on the first column's text, and the cell is trimmed so padding in
            // the view does not affect the compare.
            if (rows->index(row, 0).data().toString() == name)
                return rows->index(row, column).data().toString().trimmed();
        }
        // A readable value that fails any compare when the supplier has no row.
        return QStringLiteral("(not listed)");
    }
    static frmHistory* openAt(HistoryFixture& f, const QString& prjNo) {
        frmHistory* window = f.open();
        // The list shows the newest project first; highlightRow counts rows from 1, hence the +1.
        const int row = int(HistoryFixture::listed(window).indexOf(prjNo));
        window->highlightRow(row + 1);
        return window;
    }

private slots:
    void initTestCase() {
        // Both registrations run once for the whole run, before any test opens a window.
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
    }
    // Every test sees the same present second, 2024-05-01 09:30:00, which is also the evaluation
    // time the fixture gives each project.
    void init() { Clock::setInstance(&m_clock); }
    void cleanup() {
        if (frmHistory* window = frmHistory::instance())
            window->close();
        // Runs the deletions queued so far, so no window from this test survives into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::setInstance(nullptr);
    }

    void archivingCountsEveryDrawnSupplierOnce() {
        HistoryFixture f;
        addDrawnProject(f);
        // Starting counts for supplier 1, so the check below shows archiving adds to them: 7/2
        // becomes 8/2.
        f.main.data.db().execute("UPDATE Supplier SET selNum = 7, absentNum = 2 WHERE ID = 1");
        // Fills the main window's list before archiving; the later reads show it refreshed without
        // being asked.
        f.main.window->showListAt(1);
        QCOMPARE(mainListCell(f, "华信纸业", "selNum"), QStringLiteral("7"));
        frmHistory* window = openAt(f, "A1");
        // One Yes for each of the two confirmation boxes.
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        window->runCommand(frmHistory::ProjectCommand::ConfirmProject);

        QCOMPARE(f.main.boxes.texts(),
                 (QStringList{"确实要对编号为“A1”的项目进行归档吗？\n\n归档后不允许再次修改项目相关信息！\n\n"
                              "确认之前系统还会再提醒你一次。",
                              "点“是”归档项目，“否”取消此次操作。"}));
        // No is the default, so pressing Enter at the first box cancels.
        QCOMPARE(f.main.boxes.shown().first().defaultButton, QMessageBox::No);
        QCOMPARE(f.main.boxes.shown().first().title, QStringLiteral("项目归档"));
        QVERIFY(archived());
        // The deleted supplier 99 does not stop it; the others count once per drawn row.
        QCOMPARE(counters(), (QStringList{"8/2", "1/0", "1/1", "1/1", "1/1"}));
        QCOMPARE(logged().last(), QStringLiteral("项目归档 办公楼维修 - [A1]”"));
        // Row 1, column 2 of the history list now shows the project as archived.
        QCOMPARE(ListSteps::cellText(HistoryFixture::list(window), 1, 2), QStringLiteral("是"));
        // The main window's list shows the new counts at once, and waits still for the history window.
        QCOMPARE(mainListCell(f, "华信纸业", "selNum"), QStringLiteral("8"));
        QCOMPARE(mainListCell(f, "晨光文具", "selNum"), QStringLiteral("1"));
        QVERIFY(!f.main.window->isEnabled());
    }

    void archivingIsRefusedForAnArchivedProject() {
        HistoryFixture f;
        addDrawnProject(f);
        frmHistory* window = openAt(f, "A1");
        // Archived by another copy after the list was read: the stored row decides.
        f.main.data.db().execute("UPDATE Project SET Confirm = 1 WHERE prjNo = 'A1'");
        window->runCommand(frmHistory::ProjectCommand::ConfirmProject);
        // The refusal comes before any confirmation box, so it is the only box shown.
        QCOMPARE(f.main.boxes.texts(), QStringList{"项目已经归档，不需要再归档！"});
        QCOMPARE(f.main.boxes.shown().first().icon, MessageBox::Icon::Information);
        // A refused archive leaves every counter at zero.
        QCOMPARE(counters(), (QStringList{"0/0", "0/0", "0/0", "0/0", "0/0"}));

        // The archive itself changes nothing for an archived project.
        QCOMPARE(ProjectArchive::archive(f.main.data.db(), "A1", false, "admin", currentDateTime()).outcome,
                 ProjectArchive::Outcome::AlreadyArchived);
        QCOMPARE(counters(), (QStringList{"0/0", "0/0", "0/0", "0/0", "0/0"}));
    }

    void noToEitherQuestionWritesNothing_data() {
        QTest::addColumn<int>("yesAnswers");
        // No at the first box.
        QTest::newRow("no to the first") << 0;
        // Yes at the first box, then No at the second.
        QTest::newRow("no to the second") << 1;
    }
    void noToEitherQuestionWritesNothing() {
        QFETCH(int, yesAnswers);
        HistoryFixture f;
        addDrawnProject(f);
        frmHistory* window = openAt(f, "A1");
        for (int i = 0; i < yesAnswers; ++i)
            f.main.boxes.queueAnswer(QMessageBox::Yes);
        f.main.boxes.queueAnswer(QMessageBox::No);
        window->runCommand(frmHistory::ProjectCommand::ConfirmProject);
        // A No ends the command at once: one box in the first case, two in the second.
        QCOMPARE(f.main.boxes.shown().size(), yesAnswers + 1);
        QVERIFY(!archived());
        QCOMPARE(counters(), (QStringList{"0/0", "0/0", "0/0", "0/0", "0/0"}));
    }

    void aFailedArchiveChangesNothing() {
        HistoryFixture f;
        addDrawnProject(f);
        frmHistory* window = openAt(f, "A1");
        // Aborts when the counter update reaches supplier 4; the all-zero counters below show any
        // counter already updated was rolled back.
        f.main.data.db().execute("CREATE TRIGGER failing BEFORE UPDATE ON Supplier WHEN NEW.ID = 4 "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        // The third answer closes the error box that follows the failure.
        f.main.boxes.queueAnswer(QMessageBox::No);
        window->runCommand(frmHistory::ProjectCommand::ConfirmProject);
        QCOMPARE(f.main.boxes.shown().size(), 3);
        QVERIFY(f.main.boxes.texts().last().startsWith("错误位置:历史抽签--确认项目"));
        // The failure leaves no transaction open on the connection.
        QVERIFY(!f.main.data.db().inTransaction());
        QVERIFY(!archived());
        QCOMPARE(counters(), (QStringList{"0/0", "0/0", "0/0", "0/0", "0/0"}));
        QVERIFY(!logged().contains(QStringLiteral("项目归档 办公楼维修 - [A1]”")));
    }

    // The evaluation time is read from the project, whatever the user's columns show.
    void evaluationTimeRule_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("pbTime");
        QTest::addColumn<bool>("allowed");
        // At the clock's own second the evaluation time counts as reached: 09:30:00 against a
        // clock of 09:30:00 is allowed, 09:30:01 is not.
        QTest::newRow("senior, the present second") << 2 << "2024-05-01 09:30:00" << true;
        QTest::newRow("senior, one second ahead") << 2 << "2024-05-01 09:30:01" << false;
        QTest::newRow("junior, a day ahead") << 1 << "2024-05-02 09:00:00" << false;
        // An empty text is stored as NULL, and a project without an evaluation time may be
        // archived by a junior user.
        QTest::newRow("junior, no evaluation time") << 1 << "" << true;
        // Level 3 is not bound by the rule, even a year ahead.
        QTest::newRow("super administrator, a year ahead") << 3 << "2025-05-01 09:30:00" << true;
    }
    // In the allowed senior case the direct call at 09:29:59 would be a second early, yet it
    // returns AlreadyArchived, so the archived check comes before the time check.
    void evaluationTimeRule() {
        QFETCH(int, level);
        QFETCH(QString, pbTime);
        QFETCH(bool, allowed);
        HistoryFixture f;
        addDrawnProject(f);
        // Junior operators see only their own projects.
        f.main.data.db().execute("UPDATE Project SET pbTime = ?, userName = 'zhang' WHERE prjNo = 'A1'",
                                 {pbTime.isEmpty() ? QVariant() : QVariant(pbTime)});
        // zhang gets a copy of admin's column layouts, so the hidden and moved columns below
        // affect zhang only.
        HistoryFixture::becomeUser("zhang", level);
        // The user hides the evaluation time and moves the title: no cell holds what the rule reads.
        f.main.data.db().execute(
            "UPDATE selCol SET Display = 0 WHERE userName = 'zhang' AND TableName = 'Project' "
            "AND FieldName IN ('pbTime', 'Confirm')");
        f.main.data.db().execute(
            "UPDATE selCol SET Sort = 99 WHERE userName = 'zhang' AND TableName = 'Project' "
            "AND FieldName = 'Name'");
        frmHistory* window = openAt(f, "A1");
        // Answers are queued only when the confirmations will appear; a refusal shows just the
        // warning.
        if (allowed) {
            f.main.boxes.queueAnswer(QMessageBox::Yes);
            f.main.boxes.queueAnswer(QMessageBox::Yes);
        }
        window->runCommand(frmHistory::ProjectCommand::ConfirmProject);
        QCOMPARE(archived(), allowed);
        if (!allowed) {
            QCOMPARE(f.main.boxes.texts(), QStringList{"一、二等级用户必须在评标时间之后才能归档项目。"});
            QCOMPARE(f.main.boxes.shown().first().title, QStringLiteral("没有的权限"));
            QCOMPARE(f.main.boxes.shown().first().icon, MessageBox::Icon::Warning);
        } else {
            QCOMPARE(logged().last(), QStringLiteral("项目归档 办公楼维修 - [A1]”"));
            QCOMPARE(logged("userName").last(), QStringLiteral("zhang"));
        }
        // The rule holds inside the change too, against an evaluation time moved meanwhile.
        if (level < 3 && !pbTime.isEmpty())
            QCOMPARE(ProjectArchive::archive(f.main.data.db(), "A1", true, "zhang",
                                             QDateTime(QDate(2024, 5, 1), QTime(9, 29, 59)))
                         .outcome,
                     allowed ? ProjectArchive::Outcome::AlreadyArchived : ProjectArchive::Outcome::TooEarly);
    }

    void removalDeletesTheProjectWithItsDraws() {
        HistoryFixture f;
        addDrawnProject(f, "A1");
        addDrawnProject(f, "B2");
        // A1 is archived, yet the default super administrator may still remove it.
        f.main.data.db().execute("UPDATE Project SET Confirm = 1 WHERE prjNo = 'A1'");
        // All five suppliers start at 3/1 and stay there, so removal does not undo any counts.
        f.main.data.db().execute("UPDATE Supplier SET selNum = 3, absentNum = 1");
        frmHistory* window = openAt(f, "A1");
        // B2 was added a minute after A1, so it is newer and listed first; A1 is row 2.
        QCOMPARE(HistoryFixture::listed(window), (QStringList{"B2", "A1"}));
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        // A single Yes: removal asks one question.
        window->runCommand(frmHistory::ProjectCommand::Remove);

        QCOMPARE(f.main.boxes.texts(), QStringList{"确实要删除此项目吗？删除后不可恢复。"});
        QCOMPARE(f.main.boxes.shown().first().title, QStringLiteral("删除"));
        QCOMPARE(f.main.boxes.shown().first().defaultButton, QMessageBox::No);
        QCOMPARE(count("SELECT count(*) AS n FROM Project WHERE prjNo = 'A1'"), 0);
        QCOMPARE(count("SELECT count(*) AS n FROM P_S WHERE Project = 'A1'"), 0);
        // A1's three draws are gone, B2's three stay.
        QCOMPARE(count("SELECT count(*) AS n FROM rndCondition"), 3);
        QCOMPARE(count("SELECT count(*) AS n FROM P_S WHERE Project = 'B2'"), 6);
        QCOMPARE(counters(), (QStringList{"3/1", "3/1", "3/1", "3/1", "3/1"}));
        QCOMPARE(logged().last(), QStringLiteral("删除项目 办公楼维修 - (A1)"));
        // The row above is the current, highlighted row, and the commands act on it.
        QCOMPARE(HistoryFixture::listed(window), QStringList{"B2"});
        QVERIFY(ListSteps::isRowSelected(HistoryFixture::list(window), 1));
        // currItem counts from 1, like highlightRow: B2 is the only row left.
        QCOMPARE(window->currItem, 1);
        // Archiving is offered because B2 is still open.
        QVERIFY(window->command("m_Confirm_Project")->isEnabled());
    }

    void removalRightsByLevel_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("archivedProject");
        QTest::addColumn<bool>("removed");
        // A level 1 user may not remove even an open project; level 2 may remove an open one but
        // not an archived one.
        QTest::newRow("junior, open project") << 1 << false << false;
        QTest::newRow("senior, open project") << 2 << false << true;
        QTest::newRow("senior, archived project") << 2 << true << false;
    }
    void removalRightsByLevel() {
        QFETCH(int, level);
        QFETCH(bool, archivedProject);
        QFETCH(bool, removed);
        HistoryFixture f;
        addDrawnProject(f);
        HistoryFixture::becomeUser("zhang", level);
        f.main.data.db().execute("UPDATE Project SET Confirm = ?, userName = 'zhang' WHERE prjNo = 'A1'",
                                 {archivedProject ? 1 : 0});
        frmHistory* window = openAt(f, "A1");
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        window->runCommand(frmHistory::ProjectCommand::Remove);
        // A refused removal shows no box at all; an allowed one shows only the deletion question.
        QCOMPARE(f.main.boxes.shown().size(), removed ? 1 : 0);
        QCOMPARE(count("SELECT count(*) AS n FROM Project"), removed ? 0 : 1);
        QCOMPARE(count("SELECT count(*) AS n FROM P_S"), removed ? 0 : 6);
    }

    // The log entry is part of the change: the change is stored with it or not at
    // all, so a program ended right after the change cannot lose the entry.
    void logEntryIsStoredWithTheChange() {
        HistoryFixture f;
        addDrawnProject(f, "A1");
        addDrawnProject(f, "B2");
        // Called directly, with no window and no boxes, under the user names passed in.
        QCOMPARE(ProjectArchive::archive(f.main.data.db(), "A1", false, "zhang", currentDateTime()).outcome,
                 ProjectArchive::Outcome::Done);
        QCOMPARE(ProjectArchive::remove(f.main.data.db(), "B2", true, "li").outcome,
                 ProjectArchive::Outcome::Done);
        QCOMPARE(logged(), (QStringList{"项目归档 办公楼维修 - [A1]”", "删除项目 办公楼维修 - (B2)"}));
        // Each entry is in the name of the user who made the change.
        QCOMPARE(logged("userName"), (QStringList{"zhang", "li"}));

        addDrawnProject(f, "C3");
        // Every Log insert now fails, so any change that writes a log entry must fail with it.
        f.main.data.db().execute("CREATE TRIGGER failing_log BEFORE INSERT ON Log "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        QVERIFY_THROWS_EXCEPTION(
            AppError, ProjectArchive::archive(f.main.data.db(), "C3", false, "zhang", currentDateTime()));
        // The exception left C3 open: its Confirm change was undone with the failed log entry.
        QVERIFY(!archived("C3"));
        QVERIFY_THROWS_EXCEPTION(AppError, ProjectArchive::remove(f.main.data.db(), "C3", true, "zhang"));
        // The failed removal keeps all six of C3's draw rows.
        QCOMPARE(count("SELECT count(*) AS n FROM P_S WHERE Project = 'C3'"), 6);
        // Neither failed call leaves a transaction open.
        QVERIFY(!f.main.data.db().inTransaction());
    }

    void aFailedRemovalKeepsEveryRow() {
        HistoryFixture f;
        addDrawnProject(f);
        frmHistory* window = openAt(f, "A1");
        // Aborts the project's own deletion; the counts below show draws and conditions are kept
        // as well.
        f.main.data.db().execute("CREATE TRIGGER failing BEFORE DELETE ON Project "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        f.main.boxes.queueAnswer(QMessageBox::Yes);
        // The No answers the error box.
        f.main.boxes.queueAnswer(QMessageBox::No);
        window->runCommand(frmHistory::ProjectCommand::Remove);
        QVERIFY(f.main.boxes.texts().last().startsWith("错误位置:历史抽签--删除项目"));
        QCOMPARE(count("SELECT count(*) AS n FROM rndCondition"), 3);
        QCOMPARE(count("SELECT count(*) AS n FROM P_S"), 6);
        // The window still lists A1 after the failure.
        QCOMPARE(HistoryFixture::listed(window), QStringList{"A1"});
    }
};

QTEST_MAIN(tst_Archive)
#include "tst_archive.moc"
