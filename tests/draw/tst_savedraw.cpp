// Saving a draw as a project: the store on a data file alone, and the result
// window's Save with its checks, remembered values and log entry.
#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "ProjectStore.h"
#include "frmResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>
#include <memory>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 30, 15));

qint64 count(const QString& table) {
    return dbConn->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)
        .integer(0, QStringLiteral("n"));
}

QList<qint64> drawnSuppliers(const QString& project) {
    const RecordSet rows =
        dbConn->query(QStringLiteral("SELECT Supplier FROM P_S WHERE Project = ? ORDER BY ID"), {project});
    QList<qint64> ids;
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        ids << rows.integer(row, QStringLiteral("Supplier"));
    return ids;
}

QString lastLog() {
    const RecordSet rows =
        dbConn->query(QStringLiteral("SELECT Event, theType FROM Log ORDER BY ID DESC LIMIT 1"));
    return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("Event"));
}

ProjectStore::Draft newDraw(const QString& number, QList<qint64> suppliers) {
    ProjectStore::Draft draft;
    draft.number = number;
    draft.title = QStringLiteral("办公桌椅采购");
    draft.place = QStringLiteral("三楼会议室");
    draft.sql = QStringLiteral("SELECT * FROM Supplier WHERE Enabled = 1");
    draft.text = QStringLiteral("大类：办公用品");
    draft.suppliers = std::move(suppliers);
    return draft;
}

// Project P-1 drawn earlier: two draws, three suppliers.
void addStoredProject() {
    dbConn->executeScript(QStringLiteral(
        "INSERT INTO Project (prjNo, Name, Address, pbTime, rndTime, userName, P_Field1) VALUES "
        "('P-1', '旧项目', '二楼', '2024-01-02 10:00:00', '2024-01-01 08:00:00', 'lisi', '旧值');"
        "INSERT INTO Project (prjNo, Name, rndTime) VALUES ('P-2', '另一个项目', '2024-01-05 08:00:00');"
        "INSERT INTO rndCondition (ID, SQL, TXT) VALUES (71, 'q1', 't1'), (72, 'q2', 't2');"
        "INSERT INTO P_S (Project, Supplier, rndCondition) VALUES ('P-1', 4, 71), ('P-1', 2, 71), ('P-1', 1, "
        "72);"));
}

} // namespace

class SaveDrawTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The store alone.
    void newDrawStoresEverythingInDrawOrder();
    void failedSaveLeavesNoRowsAndRetrySucceeds();
    void duplicateNumberIsRefused_data();
    void duplicateNumberIsRefused();
    void renumberingMovesDrawnSuppliersAndKeepsConditions();
    void supplementaryDrawAddsRowsWithOneTime();
    void projectGoneWritesNothing_data();
    void projectGoneWritesNothing();
    void suppliersChangedByAnotherCopyStoreNothing_data();
    void suppliersChangedByAnotherCopyStoreNothing();
    void logEntryIsPartOfTheSave();
    void windowNamesTheSuppliersThatWent();

    // Save in the window.
    void refusedInputStoresNothing_data();
    void refusedInputStoresNothing();
    void savedDrawIsLoggedByMode_data();
    void savedDrawIsLoggedByMode();
    void windowWithGoneProjectLogsNoSuccess();
    void failedWindowSaveStaysOpenAndRetries();
    void placeRuleAndLongListField();
    void detailsStateIsStored();

private:
    std::unique_ptr<frmResult> openResult(int mode, const QList<qint64>& suppliers);
    void fillValid(frmResult& window, const QString& title, const QString& number);

    std::unique_ptr<MainWindowFixture> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
};

void SaveDrawTest::init() {
    m_fixture = std::make_unique<MainWindowFixture>(SuperAdministrator, false);
    // Every supplier of the fixture may be drawn here; the tests that need a paused one pause it.
    dbConn->execute(QStringLiteral("UPDATE Supplier SET Enabled = 1"));
    m_clock = std::make_unique<FixedClock>(kNow);
    Clock::setInstance(m_clock.get());
}

void SaveDrawTest::cleanup() {
    Clock::setInstance(nullptr);
    m_fixture.reset();
}

std::unique_ptr<frmResult> SaveDrawTest::openResult(int mode, const QList<qint64>& suppliers) {
    auto window = std::make_unique<frmResult>(nullptr, DrawMode(mode));
    for (const qint64 id : suppliers)
        window->addSupplierRow(dbConn->query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ?"), {id}), 0);
    window->finishFill();
    window->setDrawnSuppliers(std::vector<qint64>(suppliers.begin(), suppliers.end()));
    window->setDrawConditions(QStringLiteral("SELECT * FROM Supplier"), QStringLiteral("全部供应商"));
    window->show();
    return window;
}

void SaveDrawTest::fillValid(frmResult& window, const QString& title, const QString& number) {
    control<QLineEdit>(window, "txtTitle")->setText(title);
    control<QLineEdit>(window, "txtPrjNo")->setText(number);
}

void SaveDrawTest::newDrawStoresEverythingInDrawOrder() {
    ProjectStore::Draft draft = newDraw(QStringLiteral("ZB-01"), {3, 1, 5, 2, 4});
    draft.evaluationTime = QDateTime(QDate(2024, 3, 8), QTime(14, 5, 0));
    draft.fields[0] = QStringLiteral("  公开招标  ");
    draft.fields[11] = QString(60, u'长');
    QCOMPARE(ProjectStore::save(*dbConn, draft, kNow, QStringLiteral("zhang")), ProjectStore::Outcome::Saved);

    const RecordSet project = dbConn->query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'ZB-01'"));
    QCOMPARE(project.rowCount(), 1);
    QCOMPARE(project.text(0, "Name"), QStringLiteral("办公桌椅采购"));
    QCOMPARE(project.text(0, "Address"), QStringLiteral("三楼会议室"));
    QCOMPARE(project.text(0, "pbTime"), QStringLiteral("2024-03-08 14:05:00"));
    QCOMPARE(project.text(0, "P_Field1"), QStringLiteral("公开招标"));
    QCOMPARE(project.text(0, "P_Field12"), QString(50, u'长'));
    QCOMPARE(project.text(0, "rndTime"), QStringLiteral("2024-03-05 09:30:15"));
    QCOMPARE(project.text(0, "userName"), QStringLiteral("zhang"));
    QCOMPARE(project.integer(0, "Confirm"), 0);

    const RecordSet condition = dbConn->query(QStringLiteral("SELECT * FROM rndCondition"));
    QCOMPARE(condition.rowCount(), 1);
    QCOMPARE(condition.text(0, "SQL"), draft.sql);
    QCOMPARE(condition.text(0, "TXT"), draft.text);
    QCOMPARE(drawnSuppliers(QStringLiteral("ZB-01")), (QList<qint64>{3, 1, 5, 2, 4}));
    const RecordSet rows = dbConn->query(QStringLiteral("SELECT * FROM P_S"));
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        QCOMPARE(rows.integer(row, "rndCondition"), condition.integer(0, "ID"));
        QVERIFY(rows.isNull(row, "reRndTime"));
        QCOMPARE(rows.integer(row, "Confirm"), 0);
    }

    // Without an evaluation time the column stays empty.
    QCOMPARE(ProjectStore::save(*dbConn, newDraw(QStringLiteral("ZB-02"), {1}), kNow, QString()),
             ProjectStore::Outcome::Saved);
    QVERIFY(dbConn->query(QStringLiteral("SELECT pbTime FROM Project WHERE prjNo = 'ZB-02'"))
                .isNull(0, "pbTime"));
}

void SaveDrawTest::failedSaveLeavesNoRowsAndRetrySucceeds() {
    // The supplier rows go in last: a failure there must take the project with it.
    dbConn->executeScript(
        QStringLiteral("CREATE TRIGGER failing_supplier BEFORE INSERT ON P_S WHEN NEW.Supplier = 4 "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    const ProjectStore::Draft draft = newDraw(QStringLiteral("ZB-07"), {1, 2, 3, 4, 5});
    QVERIFY_THROWS_EXCEPTION(AppError, ProjectStore::save(*dbConn, draft, kNow, QString()));
    QVERIFY(!dbConn->inTransaction());
    QCOMPARE(count(QStringLiteral("Project")), 0);
    QCOMPARE(count(QStringLiteral("rndCondition")), 0);
    QCOMPARE(count(QStringLiteral("P_S")), 0);

    dbConn->executeScript(QStringLiteral("DROP TRIGGER failing_supplier;"));
    QCOMPARE(ProjectStore::save(*dbConn, draft, kNow, QString()), ProjectStore::Outcome::Saved);
    QCOMPARE(drawnSuppliers(QStringLiteral("ZB-07")).size(), 5);
}

void SaveDrawTest::duplicateNumberIsRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("oldNumber");
    QTest::addColumn<bool>("refused");
    QTest::newRow("new draw, number taken") << 0 << "P-2"
                                            << "" << true;
    QTest::newRow("edit, another project's number") << 2 << "P-2"
                                                    << "P-1" << true;
    QTest::newRow("edit, own number in other case") << 2 << "P-1"
                                                    << "p-1" << false;
    QTest::newRow("edit, a free number") << 2 << "P-3"
                                         << "P-1" << false;
}

void SaveDrawTest::duplicateNumberIsRefused() {
    QFETCH(int, mode);
    QFETCH(QString, number);
    QFETCH(QString, oldNumber);
    QFETCH(bool, refused);
    addStoredProject();
    ProjectStore::Draft draft = newDraw(number, {1});
    draft.mode = mode;
    draft.oldNumber = oldNumber;
    const ProjectStore::Outcome outcome = ProjectStore::save(*dbConn, draft, kNow, QString());
    QCOMPARE(outcome == ProjectStore::Outcome::DuplicateNumber, refused);
    const QStringList numbers{QStringLiteral("P-1"), QStringLiteral("P-2"), QStringLiteral("P-3")};
    const QString titled = refused ? QString() : number;
    for (const QString& stored : numbers) {
        const RecordSet row =
            dbConn->query(QStringLiteral("SELECT Name FROM Project WHERE prjNo = ?"), {stored});
        if (stored == titled)
            QCOMPARE(row.text(0, "Name"), draft.title);
        else if (!row.isEmpty())
            QVERIFY(row.text(0, "Name") != draft.title);
    }
    // Only a renumbering moves drawn suppliers.
    QCOMPARE(drawnSuppliers(number == u"P-3" ? QStringLiteral("P-3") : QStringLiteral("P-1")).size(), 3);
    QCOMPARE(count(QStringLiteral("P_S")), 3);
}

void SaveDrawTest::renumberingMovesDrawnSuppliersAndKeepsConditions() {
    addStoredProject();
    ProjectStore::Draft draft = newDraw(QStringLiteral("P-9"), {});
    draft.mode = 2;
    draft.oldNumber = QStringLiteral("P-1");
    QCOMPARE(ProjectStore::save(*dbConn, draft, kNow, QStringLiteral("zhang")), ProjectStore::Outcome::Saved);

    QCOMPARE(drawnSuppliers(QStringLiteral("P-1")), QList<qint64>());
    QCOMPARE(drawnSuppliers(QStringLiteral("P-9")), (QList<qint64>{4, 2, 1}));
    const RecordSet conditions =
        dbConn->query(QStringLiteral("SELECT ID, SQL FROM rndCondition ORDER BY ID"));
    QCOMPARE(conditions.rowCount(), 2);
    QCOMPARE(conditions.text(1, "SQL"), QStringLiteral("q2"));
    const RecordSet project = dbConn->query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'P-9'"));
    QCOMPARE(project.text(0, "Name"), draft.title);
    QVERIFY(project.isNull(0, "pbTime")); // the time tick was cleared
    QCOMPARE(project.text(0, "rndTime"), QStringLiteral("2024-01-01 08:00:00"));
    QCOMPARE(project.text(0, "userName"), QStringLiteral("lisi"));
}

void SaveDrawTest::supplementaryDrawAddsRowsWithOneTime() {
    addStoredProject();
    ProjectStore::Draft draft = newDraw(QStringLiteral("P-1"), {5, 3});
    draft.mode = 1;
    draft.oldNumber = QStringLiteral("P-1");
    draft.evaluationTime = QDateTime(QDate(2024, 4, 1), QTime(9, 0));
    QCOMPARE(ProjectStore::save(*dbConn, draft, kNow, QStringLiteral("zhang")), ProjectStore::Outcome::Saved);

    QCOMPARE(count(QStringLiteral("rndCondition")), 3);
    const RecordSet added = dbConn->query(QStringLiteral(
        "SELECT * FROM P_S WHERE rndCondition = (SELECT MAX(ID) FROM rndCondition) ORDER BY ID"));
    QCOMPARE(added.rowCount(), 2);
    QCOMPARE(added.integer(0, "Supplier"), 5);
    QCOMPARE(added.integer(1, "Supplier"), 3);
    QCOMPARE(added.text(0, "reRndTime"), QStringLiteral("2024-03-05 09:30:15"));
    QCOMPARE(added.text(1, "reRndTime"), added.text(0, "reRndTime"));
    const RecordSet project = dbConn->query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'P-1'"));
    QCOMPARE(project.text(0, "pbTime"), QStringLiteral("2024-04-01 09:00:00"));
    QCOMPARE(project.text(0, "rndTime"), QStringLiteral("2024-01-01 08:00:00"));
    QCOMPARE(project.text(0, "userName"), QStringLiteral("lisi"));
}

void SaveDrawTest::projectGoneWritesNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("supplementary draw") << 1;
    QTest::newRow("project edit") << 2;
}

void SaveDrawTest::projectGoneWritesNothing() {
    QFETCH(int, mode);
    addStoredProject();
    ProjectStore::Draft draft = newDraw(QStringLiteral("P-5"), {1, 2});
    draft.mode = mode;
    draft.oldNumber = QStringLiteral("P-5");
    QCOMPARE(ProjectStore::save(*dbConn, draft, kNow, QString()), ProjectStore::Outcome::ProjectGone);
    QCOMPARE(count(QStringLiteral("Project")), 2);
    QCOMPARE(count(QStringLiteral("rndCondition")), 2);
    QCOMPARE(count(QStringLiteral("P_S")), 3);
}

// Another copy of the program changed a drawn supplier between the draw and its
// save: the save stores nothing and names the supplier.
void SaveDrawTest::suppliersChangedByAnotherCopyStoreNothing_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("otherCopy");
    QTest::addColumn<int>("problem");
    QTest::newRow("deleted") << 0 << "DELETE FROM Supplier WHERE ID = 3"
                             << int(ProjectStore::SupplierProblem::Removed);
    QTest::newRow("paused") << 0 << "UPDATE Supplier SET Enabled = 0 WHERE ID = 3"
                            << int(ProjectStore::SupplierProblem::Paused);
    QTest::newRow("supplementary, deleted")
        << 1 << "DELETE FROM Supplier WHERE ID = 3" << int(ProjectStore::SupplierProblem::Removed);
    // Two supplementary draws of one project at the same moment: the other one saved first.
    QTest::newRow("supplementary, drawn by the other")
        << 1 << "INSERT INTO P_S (Project, Supplier, rndCondition) VALUES ('P-1', 3, 72)"
        << int(ProjectStore::SupplierProblem::AlreadyInProject);
}

void SaveDrawTest::suppliersChangedByAnotherCopyStoreNothing() {
    QFETCH(int, mode);
    QFETCH(QString, otherCopy);
    QFETCH(int, problem);
    addStoredProject();
    Database other;
    other.open(dbConn->path(), DataFileKey::builtIn());
    other.execute(otherCopy);
    const qint64 logs = count(QStringLiteral("Log"));
    const qint64 drawn = count(QStringLiteral("P_S"));

    ProjectStore::Draft draft = newDraw(mode == 0 ? QStringLiteral("ZB-09") : QStringLiteral("P-1"), {5, 3});
    draft.mode = mode;
    draft.oldNumber = mode == 0 ? QString() : QStringLiteral("P-1");
    QList<ProjectStore::SupplierIssue> issues;
    QCOMPARE(ProjectStore::save(*dbConn, draft, kNow, QString(), &issues),
             ProjectStore::Outcome::SuppliersChanged);
    QCOMPARE(issues.size(), 1);
    QCOMPARE(issues.first().id, 3);
    QCOMPARE(int(issues.first().problem), problem);
    QCOMPARE(count(QStringLiteral("Project")), 2);
    QCOMPARE(count(QStringLiteral("rndCondition")), 2);
    QCOMPARE(count(QStringLiteral("P_S")), drawn);
    QCOMPARE(count(QStringLiteral("Log")), logs);
    QCOMPARE(drawnSuppliers(QStringLiteral("P-1")).count(3), otherCopy.startsWith(u"INSERT") ? 1 : 0);
}

void SaveDrawTest::logEntryIsPartOfTheSave() {
    QCOMPARE(
        ProjectStore::save(*dbConn, newDraw(QStringLiteral("ZB-10"), {1, 2}), kNow, QStringLiteral("zhang")),
        ProjectStore::Outcome::Saved);
    const RecordSet log = dbConn->query(QStringLiteral("SELECT * FROM Log"));
    QCOMPARE(log.rowCount(), 1);
    QCOMPARE(log.text(0, "Event"), QStringLiteral("随机抽签办公桌椅采购(ZB-10)"));
    QCOMPARE(log.text(0, "userName"), QStringLiteral("zhang"));
    QCOMPARE(log.text(0, "theTime"), QStringLiteral("2024-03-05 09:30:15"));

    // A project is never stored without its entry.
    dbConn->executeScript(QStringLiteral(
        "CREATE TRIGGER failing_log BEFORE INSERT ON Log BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    QVERIFY_THROWS_EXCEPTION(
        AppError, ProjectStore::save(*dbConn, newDraw(QStringLiteral("ZB-11"), {1}), kNow, QString()));
    QCOMPARE(count(QStringLiteral("Project")), 1);
    QCOMPARE(count(QStringLiteral("P_S")), 2);
}

void SaveDrawTest::windowNamesTheSuppliersThatWent() {
    auto window = openResult(0, {1, 3, 4});
    Database other;
    other.open(dbConn->path(), DataFileKey::builtIn());
    other.execute(QStringLiteral("DELETE FROM Supplier WHERE ID = 3"));
    other.execute(QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE ID = 4"));
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-12"));
    window->Save();

    // One box, no question about the unsaved result: the draw has to be made again.
    QCOMPARE(m_fixture->boxes.shown().size(), 1);
    QCOMPARE(
        m_fixture->boxes.texts().first(),
        QStringLiteral("抽中的供应商在抽签后发生了变化（可能由另一个正在运行的程序改动）：\n"
                       "    得力文具（已被删除）\n    联想电脑（已暂停）\n\n抽签结果没有保存，请重新抽签。"));
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QVERIFY(!window->alreadySave);
    QCOMPARE(count(QStringLiteral("Project")), 0);
    QCOMPARE(count(QStringLiteral("P_S")), 0);
}

void SaveDrawTest::refusedInputStoresNothing_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxTitle");
    QTest::addColumn<bool>("onTitle");
    QTest::addColumn<QString>("boxTextAfter");
    const QString numberHint =
        QStringLiteral("请先填写项目编号！\r\n\r\n(项目编号可以为15位以内的数字或字母的任意组合)");
    QTest::newRow("blank title") << "   "
                                 << "A1"
                                 << "项目名称不能为空！"
                                 << "警告" << true << "";
    QTest::newRow("title of apostrophes") << "'''"
                                          << "A1"
                                          << "项目名称不能为空！"
                                          << "警告" << true << "";
    QTest::newRow("placeholder title") << " 项目名称 "
                                       << "A1"
                                       << "请先填写项目名称！"
                                       << "警告" << true << "";
    QTest::newRow("blank number") << "采购"
                                  << "  "
                                  << "项目编号不能为空！ "
                                  << "警告" << false << "";
    QTest::newRow("number of apostrophes") << "采购"
                                           << "''"
                                           << "项目编号不能为空！ "
                                           << "警告" << false << "";
    QTest::newRow("placeholder number") << "采购"
                                        << " 项目编号" << numberHint << "警告" << false << "";
    QTest::newRow("number taken, other case") << "采购"
                                              << "p-2"
                                              << "该项目编号已经存在，请用其他项目编号。"
                                              << "编号已存在" << false << "p-2";
}

void SaveDrawTest::refusedInputStoresNothing() {
    QFETCH(QString, title);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, boxTitle);
    QFETCH(bool, onTitle);
    QFETCH(QString, boxTextAfter);
    addStoredProject();
    const qint64 logs = count(QStringLiteral("Log"));
    auto window = openResult(0, {1, 2});
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    fillValid(*window, title, number);
    window->Save();

    QCOMPARE(m_fixture->boxes.texts(), QStringList{message});
    QCOMPARE(m_fixture->boxes.shown().first().title, boxTitle);
    QCOMPARE(m_fixture->boxes.shown().first().icon, MessageBox::Icon::Warning);
    QLineEdit* box =
        onTitle ? control<QLineEdit>(window, "txtTitle") : control<QLineEdit>(window, "txtPrjNo");
    QCOMPARE(box->text(), boxTextAfter);
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(window->isVisible());
    QVERIFY(!window->alreadySave);
    QCOMPARE(count(QStringLiteral("Project")), 2);
    QCOMPARE(count(QStringLiteral("P_S")), 3);
    QCOMPARE(count(QStringLiteral("Log")), logs);
}

void SaveDrawTest::savedDrawIsLoggedByMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("storedNumber");
    QTest::newRow("new draw, apostrophes and lower case") << 0 << "zb'-2024a"
                                                          << "随机抽签办公椅(ZB-2024A)"
                                                          << "ZB-2024A";
    QTest::newRow("supplementary draw") << 1 << "P-1"
                                        << "补抽供应商 办公椅(P-1)"
                                        << "P-1";
    QTest::newRow("project edit, renumbered") << 2 << "p-8"
                                              << "修改项目信息 办公椅 - (P-8)"
                                              << "P-8";
}

void SaveDrawTest::savedDrawIsLoggedByMode() {
    QFETCH(int, mode);
    QFETCH(QString, number);
    QFETCH(QString, log);
    QFETCH(QString, storedNumber);
    addStoredProject();
    auto window = openResult(mode, mode == 2 ? QList<qint64>{} : QList<qint64>{5, 3});
    window->prjNO = mode == 0 ? QString() : QStringLiteral("P-1");
    QSignalSpy saved(window.get(), &frmResult::saved);
    fillValid(*window, QStringLiteral(" 办公'椅 "), number);
    window->Save();

    QCOMPARE(saved.count(), 1);
    QVERIFY(window->alreadySave);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(control<QLineEdit>(window, "txtTitle")->text(), QStringLiteral("办公椅"));
    QCOMPARE(lastLog(), log);
    QCOMPARE(dbConn->query(QStringLiteral("SELECT theType FROM Log ORDER BY ID DESC LIMIT 1"))
                 .integer(0, "theType"),
             1);
    const RecordSet project =
        dbConn->query(QStringLiteral("SELECT prjNo, Name FROM Project WHERE prjNo = ?"), {storedNumber});
    QCOMPARE(project.text(0, "prjNo"), storedNumber);
    QCOMPARE(project.text(0, "Name"), QStringLiteral("办公椅"));
    if (mode != 2)
        QCOMPARE(drawnSuppliers(storedNumber).mid(mode == 1 ? 3 : 0), (QList<qint64>{5, 3}));
    else
        QCOMPARE(drawnSuppliers(storedNumber), (QList<qint64>{4, 2, 1}));
}

void SaveDrawTest::windowWithGoneProjectLogsNoSuccess() {
    addStoredProject();
    auto window = openResult(1, {5});
    window->prjNO = QStringLiteral("P-1");
    dbConn->execute(QStringLiteral("DELETE FROM Project WHERE prjNo = 'P-1'"));
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("P-1"));
    window->Save();

    QCOMPARE(m_fixture->boxes.shown().size(), 1);
    QVERIFY(m_fixture->boxes.texts().first().contains(QStringLiteral("P-1")));
    QVERIFY(window->isVisible());
    QVERIFY(!window->alreadySave);
    QCOMPARE(count(QStringLiteral("rndCondition")), 2);
    QCOMPARE(count(QStringLiteral("P_S")), 3);
    QVERIFY(!lastLog().startsWith(QStringLiteral("补抽供应商")));
}

void SaveDrawTest::failedWindowSaveStaysOpenAndRetries() {
    dbConn->executeScript(
        QStringLiteral("CREATE TRIGGER failing_supplier BEFORE INSERT ON P_S WHEN NEW.Supplier = 3 "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    auto window = openResult(0, {1, 3});
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-1"));
    window->Save();
    QCOMPARE(m_fixture->boxes.shown().size(), 1);
    QVERIFY(m_fixture->boxes.texts().first().contains(QStringLiteral("抽签结果--保存")));
    QVERIFY(window->isVisible());
    QVERIFY(!window->alreadySave);
    QCOMPARE(count(QStringLiteral("Project")), 0);

    dbConn->executeScript(QStringLiteral("DROP TRIGGER failing_supplier;"));
    window->Save();
    QVERIFY(window->alreadySave);
    QCOMPARE(drawnSuppliers(QStringLiteral("ZB-1")), (QList<qint64>{1, 3}));
}

void SaveDrawTest::placeRuleAndLongListField() {
    dbConn->execute(QStringLiteral("UPDATE publicSet SET P_Field2 = '采购方式', P_Field2_S = 1"));
    auto window = openResult(0, {1});
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-3"));
    control<QCheckBox>(window, "chkAddr")->setChecked(false);
    control<QComboBox>(window, "comAddr")->setEditText(QStringLiteral("三楼会议室"));
    control<QCheckBox>(window, "chkTime")->setChecked(false);
    const QString longValue = QString(60, u'招');
    control<QComboBox>(window, "comF", 2)->setEditText(longValue);
    window->Save();

    QVERIFY(window->alreadySave);
    QCOMPARE(control<QComboBox>(window, "comAddr")->currentText(), QStringLiteral(" "));
    const RecordSet project = dbConn->query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'ZB-3'"));
    QCOMPARE(project.text(0, "Address"), QStringLiteral(" "));
    QVERIFY(project.isNull(0, "pbTime"));
    QCOMPARE(project.text(0, "P_Field2"), QString(50, u'招'));
    QCOMPARE(dbConn->query(QStringLiteral("SELECT COUNT(*) AS n FROM Basic WHERE Field = 'Address'"))
                 .integer(0, "n"),
             0);
    const RecordSet remembered =
        dbConn->query(QStringLiteral("SELECT Name FROM Basic WHERE Field = 'P_Field2'"));
    QCOMPARE(remembered.rowCount(), 1);
    QCOMPARE(remembered.text(0, "Name"), longValue);
}

void SaveDrawTest::detailsStateIsStored() {
    auto window = openResult(0, {1});
    QVERIFY(control<QWidget>(window, "fmeDetail")->isVisible());
    QTest::mouseClick(control<QLabel>(window, "lblShowDetail"), Qt::LeftButton);
    QVERIFY(!control<QWidget>(window, "fmeDetail")->isVisible());
    QCOMPARE(control<QLabel>(window, "lblShowDetail")->text(), QStringLiteral("∨ 显示项目详细信息"));
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-4"));
    window->Save();
    QCOMPARE(dbConn->query(QStringLiteral("SELECT P_ShowDetail FROM publicSet")).integer(0, "P_ShowDetail"),
             0);

    auto next = openResult(0, {1});
    QVERIFY(!control<QWidget>(next, "fmeDetail")->isVisible());
    QCOMPARE(control<QLabel>(next, "lblShowDetail")->property("tag").toString(), QStringLiteral("0"));
}

QTEST_MAIN(SaveDrawTest)
#include "tst_savedraw.moc"
