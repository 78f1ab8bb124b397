// Saving a draw from the result window: Save with its checks, remembered values
// and log entry, and the box that names the suppliers that changed meanwhile.
#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "Database.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "ProjectStore.h"
#include "SavedProjects.h"
#include "Session.h"
#include "TestDataFile.h"
#include "frmResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>
#include <memory>

using namespace SavedProjects;

// Each slot runs against a fresh main-window fixture and a fixed clock from init; openResult
// builds a shown result window for a mode and a drawn list, and fillValid types the two required
// fields before Save is called.
class SaveDrawTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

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

    // Rebuilt in every init and dropped in cleanup; besides the data file it records each message
    // box shown, which the tests read through boxes.
    std::unique_ptr<MainWindowFixture> m_fixture;
    // Installed as the Clock instance for the whole slot, so anything Save stamps reads kNow; it
    // outlives cleanup until the next init replaces it.
    std::unique_ptr<FixedClock> m_clock;
};

void SaveDrawTest::init() {
    m_fixture = std::make_unique<MainWindowFixture>(SuperAdministrator, false);
    // Every supplier of the fixture may be drawn here; the tests that need a paused one pause it.
    m_fixture->data.db().execute(QStringLiteral("UPDATE Supplier SET Enabled = 1"));
    m_clock = std::make_unique<FixedClock>(kNow);
    Clock::setInstance(m_clock.get());
}

void SaveDrawTest::cleanup() {
    // The clock is unhooked before the fixture goes, so nothing torn down with the fixture reads a
    // stale instance.
    Clock::setInstance(nullptr);
    m_fixture.reset();
}

std::unique_ptr<frmResult> SaveDrawTest::openResult(int mode, const QList<qint64>& suppliers) {
    // Mode 0 is a new draw, 1 a supplementary draw and 2 a project edit, going by how the data
    // rows below use them.
    auto window = std::make_unique<frmResult>(nullptr, m_fixture->data.session(), QString(), DrawMode(mode));
    // Each id's row is read from the fixture's database and added in the given order, so the
    // window lists exactly these suppliers.
    for (const qint64 id : suppliers)
        window->addSupplierRow(
            m_fixture->data.db().query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ?"), {id}), 0);
    // Rows are finished before the drawn list and the empty conditions are set; the window is
    // shown so the visibility and focus checks have a live window.
    window->finishFill();
    window->setDrawnSuppliers(std::vector<qint64>(suppliers.begin(), suppliers.end()));
    window->setDrawConditions({});
    window->show();
    return window;
}

// Only title and number are typed; every other field keeps what the window opened with, and the
// refused-input rows pass deliberately bad values through here too.
void SaveDrawTest::fillValid(frmResult& window, const QString& title, const QString& number) {
    control<QLineEdit>(window, "txtTitle")->setText(title);
    control<QLineEdit>(window, "txtPrjNo")->setText(number);
}

void SaveDrawTest::windowNamesTheSuppliersThatWent() {
    auto window = openResult(0, {1, 3, 4});
    // A second connection to the same file, opened with the built-in key, changes suppliers behind
    // the open window as another running program would.
    Database other;
    other.open(m_fixture->data.db().path(), DataFileKey::builtIn());
    other.execute(QStringLiteral("DELETE FROM Supplier WHERE ID = 3"));
    other.execute(QStringLiteral("UPDATE Supplier SET Enabled = 0 WHERE ID = 4"));
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-12"));
    window->Save();

    // One box, no question about the unsaved result: the draw has to be made again.
    QCOMPARE(m_fixture->boxes.shown().size(), 1);
    // The gone suppliers appear in the drawn order (3 deleted, then 4 paused), each with its
    // reason, followed by the instruction to draw again.
    QCOMPARE(
        m_fixture->boxes.texts().first(),
        QStringLiteral("抽中的供应商在抽签后发生了变化（可能由另一个正在运行的程序改动）：\n"
                       "    得力文具（已被删除）\n    联想电脑（已暂停）\n\n抽签结果没有保存，请重新抽签。"));
    // Polled, since the window may close only after Save has returned.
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
    // Each row gives the warning text, the box title, whether focus lands on the title (true) or
    // the number (false) field, and what that field holds afterwards.
    QTest::newRow("blank title") << "   "
                                 << "A1"
                                 << "项目名称不能为空！"
                                 << "警告" << true << "";
    // Apostrophes are removed before the blank check, so "'''" counts as an empty title.
    QTest::newRow("title of apostrophes") << "'''"
                                          << "A1"
                                          << "项目名称不能为空！"
                                          << "警告" << true << "";
    // After trimming, the text equals the placeholder, which draws a different warning than blank
    // input.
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
    // "p-2" clashes with the stored "P-2" despite its case; unlike the other rows, the field keeps
    // its text instead of being cleared.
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
    // The stored projects give the baseline checked below: 2 projects and 3 P_S rows, which a
    // refused save must leave as they are.
    addStoredProject();
    const qint64 logs = count(QStringLiteral("Log"));
    auto window = openResult(0, {1, 2});
    // The window must be active, or the focus check on the offending field could not succeed.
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
    // Apostrophes are dropped and letters upper-cased, so "zb'-2024a" is stored as "ZB-2024A".
    QTest::newRow("new draw, apostrophes and lower case") << 0 << "zb'-2024a"
                                                          << "随机抽签办公椅(ZB-2024A)"
                                                          << "ZB-2024A";
    QTest::newRow("supplementary draw") << 1 << "P-1"
                                        << "补抽供应商 办公椅(P-1)"
                                        << "P-1";
    // Editing P-1 with the number "p-8" renumbers the stored project to P-8, and it keeps its
    // suppliers.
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
    // A project edit draws nothing, so its window gets no suppliers; the other modes draw 5 then
    // 3.
    auto window = openResult(mode, mode == 2 ? QList<qint64>{} : QList<qint64>{5, 3});
    // Modes 1 and 2 work on the stored project P-1; a new draw names no project.
    window->prjNO = mode == 0 ? QString() : QStringLiteral("P-1");
    QSignalSpy saved(window.get(), &frmResult::saved);
    // " 办公'椅 " is trimmed and loses its apostrophe, so both the field and the stored name end up
    // as "办公椅".
    fillValid(*window, QStringLiteral(" 办公'椅 "), number);
    window->Save();

    QCOMPARE(saved.count(), 1);
    QVERIFY(window->alreadySave);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(control<QLineEdit>(window, "txtTitle")->text(), QStringLiteral("办公椅"));
    QCOMPARE(lastLog(), log);
    // A successful save is logged with theType 1.
    QCOMPARE(m_fixture->data.db()
                 .query(QStringLiteral("SELECT theType FROM Log ORDER BY ID DESC LIMIT 1"))
                 .integer(0, "theType"),
             1);
    const RecordSet project = m_fixture->data.db().query(
        QStringLiteral("SELECT prjNo, Name FROM Project WHERE prjNo = ?"), {storedNumber});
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
    // The project disappears after the window opened but before Save, so the supplementary save
    // has no project to add to.
    m_fixture->data.db().execute(QStringLiteral("DELETE FROM Project WHERE prjNo = 'P-1'"));
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("P-1"));
    window->Save();

    QCOMPARE(m_fixture->boxes.shown().size(), 1);
    QVERIFY(m_fixture->boxes.texts().first().contains(QStringLiteral("P-1")));
    QVERIFY(window->isVisible());
    QVERIFY(!window->alreadySave);
    // Conditions and supplier rows stay at the stored project's counts: nothing of the failed save
    // is kept.
    QCOMPARE(count(QStringLiteral("rndCondition")), 2);
    QCOMPARE(count(QStringLiteral("P_S")), 3);
    QVERIFY(!lastLog().startsWith(QStringLiteral("补抽供应商")));
}

void SaveDrawTest::failedWindowSaveStaysOpenAndRetries() {
    // The trigger aborts only the insert of supplier 3, so the save fails after the project and
    // supplier 1 were already written.
    m_fixture->data.db().executeScript(
        QStringLiteral("CREATE TRIGGER failing_supplier BEFORE INSERT ON P_S WHEN NEW.Supplier = 3 "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    auto window = openResult(0, {1, 3});
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-1"));
    window->Save();
    QCOMPARE(m_fixture->boxes.shown().size(), 1);
    QVERIFY(m_fixture->boxes.texts().first().contains(QStringLiteral("抽签结果--保存")));
    QVERIFY(window->isVisible());
    QVERIFY(!window->alreadySave);
    // No project row survives, so the whole save was undone, not only the failing insert.
    QCOMPARE(count(QStringLiteral("Project")), 0);

    m_fixture->data.db().executeScript(QStringLiteral("DROP TRIGGER failing_supplier;"));
    // The same window, still open and unsaved, is saved again once the trigger is gone and stores
    // both suppliers in drawn order.
    window->Save();
    QVERIFY(window->alreadySave);
    QCOMPARE(drawnSuppliers(QStringLiteral("ZB-1")), (QList<qint64>{1, 3}));
}

void SaveDrawTest::placeRuleAndLongListField() {
    // Names the second custom field and sets its P_Field2_S flag before the window opens, so the
    // window builds that field with the flag in effect.
    m_fixture->data.db().execute(
        QStringLiteral("UPDATE publicSet SET P_Field2 = '采购方式', P_Field2_S = 1"));
    auto window = openResult(0, {1});
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-3"));
    // With the address box unchecked, the typed place is not used: the project gets a single space
    // and the place is not remembered in Basic.
    control<QCheckBox>(window, "chkAddr")->setChecked(false);
    control<QComboBox>(window, "comAddr")->setEditText(QStringLiteral("三楼会议室"));
    // With the time box unchecked, pbTime is stored as NULL.
    control<QCheckBox>(window, "chkTime")->setChecked(false);
    // 60 characters: the project column keeps only the first 50, while the remembered value in
    // Basic keeps all 60.
    const QString longValue = QString(60, u'招');
    control<QComboBox>(window, "comF", 2)->setEditText(longValue);
    window->Save();

    QVERIFY(window->alreadySave);
    QCOMPARE(control<QComboBox>(window, "comAddr")->currentText(), QStringLiteral(" "));
    const RecordSet project =
        m_fixture->data.db().query(QStringLiteral("SELECT * FROM Project WHERE prjNo = 'ZB-3'"));
    QCOMPARE(project.text(0, "Address"), QStringLiteral(" "));
    QVERIFY(project.isNull(0, "pbTime"));
    QCOMPARE(project.text(0, "P_Field2"), QString(50, u'招'));
    QCOMPARE(m_fixture->data.db()
                 .query(QStringLiteral("SELECT COUNT(*) AS n FROM Basic WHERE Field = 'Address'"))
                 .integer(0, "n"),
             0);
    const RecordSet remembered =
        m_fixture->data.db().query(QStringLiteral("SELECT Name FROM Basic WHERE Field = 'P_Field2'"));
    QCOMPARE(remembered.rowCount(), 1);
    QCOMPARE(remembered.text(0, "Name"), longValue);
}

void SaveDrawTest::detailsStateIsStored() {
    auto window = openResult(0, {1});
    // The details frame starts visible, and a click on the label hides it and switches the label
    // to the "show" text.
    QVERIFY(control<QWidget>(window, "fmeDetail")->isVisible());
    QTest::mouseClick(control<QLabel>(window, "lblShowDetail"), Qt::LeftButton);
    QVERIFY(!control<QWidget>(window, "fmeDetail")->isVisible());
    QCOMPARE(control<QLabel>(window, "lblShowDetail")->text(), QStringLiteral("∨ 显示项目详细信息"));
    fillValid(*window, QStringLiteral("办公椅"), QStringLiteral("ZB-4"));
    window->Save();
    // Saving stores the hidden state as P_ShowDetail 0 in publicSet.
    QCOMPARE(m_fixture->data.db()
                 .query(QStringLiteral("SELECT P_ShowDetail FROM publicSet"))
                 .integer(0, "P_ShowDetail"),
             0);

    // A second window, opened while the first still exists, reads that setting: details hidden and
    // the label's tag "0".
    auto next = openResult(0, {1});
    QVERIFY(!control<QWidget>(next, "fmeDetail")->isVisible());
    QCOMPARE(control<QLabel>(next, "lblShowDetail")->property("tag").toString(), QStringLiteral("0"));
}

QTEST_MAIN(SaveDrawTest)
#include "tst_savedraw.moc"
