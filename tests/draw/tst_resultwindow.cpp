// The result window: what a new draw opens with, its remembered lists and
// custom fields, its keys and toolbar, and the closing question.
#include "AppState.h"
#include "Clock.h"
#include "Controls.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "TestDataFile.h"
#include "frmResult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimeEdit>
#include <QtTest>
#include <memory>

namespace {

// The moment FixedClock reports. The date default and the lastUsed times below are checked against
// it.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 30, 15));

// Counts Project rows; 0 after closing shows that nothing was saved.
qint64 projectCount() {
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT COUNT(*) AS n FROM Project"))
        .integer(0, QStringLiteral("n"));
}

// Returns the items in list order, so the sorting of the remembered lists can be checked.
QStringList comboItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class ResultWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newDrawOpensWithDrawnSuppliersAndDefaults();
    void rememberedListsAndCustomFields();
    void closingQuestion_data();
    void closingQuestion();
    void yesWithRefusedSaveStaysOpen();
    void secondCloseDuringQuestionIsIgnored();
    void enterOrCtrlSInAnyBoxSaves_data();
    void enterOrCtrlSInAnyBoxSaves();
    void viewAndConditionButtons();
    void pickedPlaceIsRenewedAtClose();
    void placeholdersComeBackWhenLeftBlank();

private:
    // Opens a result window of the given mode, as a finished draw would leave it. mode is cast to
    // DrawMode, and 1 is the supplementary draw that secondCloseDuringQuestionIsIgnored uses.
    std::unique_ptr<frmResult> openResult(int mode = 0);

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Installed as the Clock instance in init and removed in cleanup; the member keeps it alive
    // while it is installed.
    std::unique_ptr<FixedClock> m_clock;
};

void ResultWindowTest::initTestCase() {
    // Done once for the whole test case, before any fixture is built.
    MainWindowFixture::registerAllWindows();
}

void ResultWindowTest::init() {
    m_clock = std::make_unique<FixedClock>(kNow);
    Clock::setInstance(m_clock.get());
    m_fixture = std::make_unique<MainWindowFixture>();
    // Supplier 1 gets a padded name and a capital in currency 91. Supplier 3 gets a capital in
    // currency 0, which has no moneyType row. The three remembered places differ in lastUsed, and
    // 一楼大厅 is the newest.
    m_fixture->data.db().executeScript(QStringLiteral(
        "INSERT INTO moneyType (ID, Name) VALUES (91, '人民币');"
        "UPDATE Supplier SET Name = '  华信纸业 ', foundDate = '1998-06-01 00:00:00', Money = 500, moneyType "
        "= 91, "
        "copProperty = '民营', contactPerson = '王红', Mobile = '13900000000' WHERE ID = 1;"
        "UPDATE Supplier SET Money = 80, moneyType = 0 WHERE ID = 3;"
        "INSERT INTO Basic (Field, Name, lastUsed) VALUES ('Address', '二楼会议室', '2024-01-01 10:00:00'),"
        "('Address', '一楼大厅', '2024-02-01 10:00:00'), ('Address', '三楼会议室', '2023-12-01 10:00:00');"));
}

void ResultWindowTest::cleanup() {
    // The fixture goes first, while the fixed clock is still installed; only then is the instance
    // cleared.
    m_fixture.reset();
    Clock::setInstance(nullptr);
}

std::unique_ptr<frmResult> ResultWindowTest::openResult(int mode) {
    frmMain* main = m_fixture->window;
    auto window = std::make_unique<frmResult>(main, main->session(), main->listStyleSheet(), DrawMode(mode));
    const RecordSet suppliers =
        m_fixture->data.db().query(QStringLiteral("SELECT * FROM Supplier WHERE ID IN (1, 3, 4)"));
    std::vector<qint64> drawn;
    // Rows 2, 0 and 1 of the result set are added in that order, which gives the draw order, and
    // drawn collects their IDs in the same order.
    for (const qint64 row : {qint64(2), qint64(0), qint64(1)}) {
        window->addSupplierRow(suppliers, row);
        drawn.push_back(suppliers.integer(row, QStringLiteral("ID")));
    }
    // finishFill runs after the last row and before the drawn IDs and conditions are handed over.
    window->finishFill();
    window->setDrawnSuppliers(drawn);
    DrawConditions conditions;
    conditions.match.bigClass = {true, 1, QStringLiteral("办公用品"), {}};
    // These are the conditions that the Condition button later shows as text.
    window->setDrawConditions(conditions);
    window->show();
    return window;
}

void ResultWindowTest::newDrawOpensWithDrawnSuppliersAndDefaults() {
    auto window = openResult();
    QCOMPARE(frmResult::instance(), window.get());
    QCOMPARE(window->windowTitle(), QStringLiteral("随机抽签"));
    // The title and number boxes open with placeholder text, not empty.
    QCOMPARE(control<QLineEdit>(window, "txtTitle")->text(), QStringLiteral("项目名称"));
    QCOMPARE(control<QLineEdit>(window, "txtPrjNo")->text(), QStringLiteral("项目编号"));
    QCOMPARE(control<QDateEdit>(window, "DTDate")->date(), kNow.date());
    // The date comes from the fixed clock, while the time opens at 10:00 instead of kNow's
    // 09:30:15.
    QCOMPARE(control<QTimeEdit>(window, "DTTime")->time(), QTime(10, 0, 0));
    QVERIFY(control<QCheckBox>(window, "chkTime")->isChecked());
    QVERIFY(control<QCheckBox>(window, "chkAddr")->isChecked());
    QCOMPARE(control<QComboBox>(window, "comAddr")->currentText(),
             QStringLiteral("一楼大厅")); // the most recently used
    // The status bar's first label counts the drawn rows.
    QVERIFY(control<QStatusBar>(window, "StatusBar1")->findChildren<QLabel*>().first()->text() ==
            QStringLiteral("共选出 3 个"));

    // Draw order, with the row's supplier ID and the columns of the draw.
    ListView* list = control<ListView>(window, "lstView");
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("联想电脑"));
    // Each row keeps its supplier ID in Qt::UserRole of column 0; the first row is ID 4, row 2 of
    // the result set.
    QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), 4);
    // An empty cell shows as a single space.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral(" "));
    const QTreeWidgetItem* paper = list->topLevelItem(1);
    // Supplier 1's padded name is shown trimmed.
    QCOMPARE(paper->text(0), QStringLiteral("华信纸业"));
    const QStringList cells{paper->text(1), paper->text(2), paper->text(3), paper->text(6), paper->text(8)};
    // Columns 1, 2, 3, 6 and 8 hold the founding date without its time, the capital with 万 and the
    // currency name, the property, the contact and the mobile number.
    QCOMPARE(cells, (QStringList{"1998-06-01", "500万人民币", "民营", "王红", "13900000000"}));
    QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral(" ")); // capital without currency
    // currItem is 1 for the first row, and viewAndConditionButtons shows it drops to 0 when there
    // is no current item.
    QCOMPARE(window->currItem, 1);
    QVERIFY(list->topLevelItem(0)->isSelected());

    // Half a second later the place list is in name order, its text unchanged.
    QTRY_VERIFY(!control<QTimer>(window, "tmrRead")->isActive());
    QCOMPARE(comboItems(control<QComboBox>(window, "comAddr")),
             (QStringList{"一楼大厅", "三楼会议室", "二楼会议室"}).toList());
    // Re-sorting keeps the proposed place.
    QCOMPARE(control<QComboBox>(window, "comAddr")->currentText(), QStringLiteral("一楼大厅"));
}

void ResultWindowTest::rememberedListsAndCustomFields() {
    // The remembered places are removed. Field 2 is set to show a list (P_Field2_S = 1) and field
    // 5 a text box (P_Field5_S = 0). Field 2 gets three remembered values, one of them blank.
    m_fixture->data.db().executeScript(QStringLiteral(
        "DELETE FROM Basic WHERE Field = 'Address';"
        "UPDATE publicSet SET P_Field2 = '采购方式', P_Field2_S = 1, P_Field5 = '预算', P_Field5_S = 0;"
        "INSERT INTO Basic (Field, Name, lastUsed) VALUES ('P_Field2', '邀请招标', '2024-01-01 10:00:00'),"
        "('P_Field2', '  ', '2024-01-02 10:00:00'), ('P_Field2', '公开招标', '2023-01-01 10:00:00');"));
    auto window = openResult();
    QCOMPARE(control<QComboBox>(window, "comAddr")->currentText(),
             QString()); // nothing remembered, nothing proposed
    // Label 2 takes its caption from P_Field2.
    QCOMPARE(control<QLabel>(window, "lblField", 2)->text(), QStringLiteral("采购方式"));
    QVERIFY(control<QComboBox>(window, "comF", 2)->isVisible());
    QVERIFY(!control<QLineEdit>(window, "txtF", 2)->isVisible());
    QVERIFY(control<QLineEdit>(window, "txtF", 5)->isVisible());
    QVERIFY(!control<QComboBox>(window, "comF", 5)->isVisible());

    QTRY_VERIFY(!control<QTimer>(window, "tmrRead")->isActive());
    // The blank value is dropped, and the other two come back sorted by name.
    QCOMPARE(comboItems(control<QComboBox>(window, "comF", 2)), (QStringList{"公开招标", "邀请招标"}));
    QCOMPARE(control<QComboBox>(window, "comAddr")->currentText(), QString());

    // The list and its text box carry the same text both ways.
    control<QComboBox>(window, "comF", 2)->setCurrentIndex(1);
    QCOMPARE(control<QLineEdit>(window, "txtF", 2)->text(), QStringLiteral("邀请招标"));
    control<QLineEdit>(window, "txtF", 2)->setText(QStringLiteral("竞争性谈判"));
    QCOMPARE(control<QComboBox>(window, "comF", 2)->currentText(), QStringLiteral("竞争性谈判"));
}

void ResultWindowTest::closingQuestion_data() {
    // answer is the QMessageBox button queued for the closing question; projects is how many
    // Project rows should exist afterwards.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<qint64>("projects");
    QTest::newRow("Yes saves and closes") << int(QMessageBox::Yes) << true << qint64(1);
    QTest::newRow("No closes, nothing stored") << int(QMessageBox::No) << true << qint64(0);
    QTest::newRow("Cancel stays") << int(QMessageBox::Cancel) << false << qint64(0);
}

void ResultWindowTest::closingQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(qint64, projects);
    auto window = openResult();
    control<QLineEdit>(window, "txtTitle")->setText(QStringLiteral("办公椅采购"));
    // With a real title and a number filled in, Yes can save.
    control<QLineEdit>(window, "txtPrjNo")->setText(QStringLiteral("zb-1"));
    QSignalSpy handedOver(window.get(), &frmResult::newDrawSaved);
    m_fixture->boxes.queueAnswer(QMessageBox::StandardButton(answer));
    // Esc in a box starts the closing question.
    QTest::keyClick(control<QLineEdit>(window, "txtTitle"), Qt::Key_Escape);

    const MessageBox::Request question = m_fixture->boxes.shown().first();
    QCOMPARE(question.text, QStringLiteral("没有保存，要保存抽签结果吗？"));
    QCOMPARE(question.title, QStringLiteral("保存"));
    QCOMPARE(question.icon, MessageBox::Icon::Question);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    // One close shows one question.
    QCOMPARE(m_fixture->boxes.shown().size(), 1);
    QCOMPARE(window->isVisible(), !closed);
    QCOMPARE(projectCount(), projects);
    // Closing does not clear the drawn list.
    QCOMPARE(control<ListView>(window, "lstView")->topLevelItemCount(), 3);
    // Only a saved new draw hands over to the history window.
    QCOMPARE(handedOver.count(), projects == 1 ? 1 : 0);
}

void ResultWindowTest::yesWithRefusedSaveStaysOpen() {
    auto window = openResult();
    QSignalSpy handedOver(window.get(), &frmResult::newDrawSaved);
    m_fixture->boxes.queueAnswer(QMessageBox::Yes);
    // The title still holds its placeholder, so Yes gets the save refused with a message instead
    // of closing the window.
    window->reject();
    QCOMPARE(m_fixture->boxes.texts().last(), QStringLiteral("请先填写项目名称！"));
    QVERIFY(window->isVisible());
    QCOMPARE(control<ListView>(window, "lstView")->topLevelItemCount(), 3);
    QCOMPARE(projectCount(), 0);
    QCOMPARE(handedOver.count(), 0);

    // The window can still be closed afterwards, asked again.
    m_fixture->boxes.queueAnswer(QMessageBox::No);
    window->reject();
    QVERIFY(!window->isVisible());
    // The question is asked once for each close.
    QCOMPARE(m_fixture->boxes.texts().count(QStringLiteral("没有保存，要保存抽签结果吗？")), 2);
}

void ResultWindowTest::secondCloseDuringQuestionIsIgnored() {
    // P-1 exists, so the supplementary save has a project to extend.
    m_fixture->data.db().executeScript(
        QStringLiteral("INSERT INTO Project (prjNo, Name) VALUES ('P-1', '旧项目');"));
    auto window = openResult(1);
    // prjNO names the project being extended, and the number box is set to match.
    window->prjNO = QStringLiteral("P-1");
    control<QLineEdit>(window, "txtPrjNo")->setText(QStringLiteral("P-1"));
    control<QLineEdit>(window, "txtTitle")->setText(QStringLiteral("旧项目"));
    QSignalSpy finished(window.get(), &frmResult::supplementaryDrawSaved);
    QSignalSpy handedOver(window.get(), &frmResult::newDrawSaved);
    QStringList shown;
    frmResult* target = window.get();
    // The handler answers Yes to the save question after calling reject and close again from
    // inside it, and Ok to every other box.
    MessageBox::setHandler([&shown, target](const MessageBox::Request& request) {
        shown << request.text;
        if (request.title == u"保存") {
            // The user presses Esc and the close box again while asked.
            target->reject();
            target->close();
            return QMessageBox::Yes;
        }
        return QMessageBox::Ok;
    });
    window->close();
    // An empty handler hands later boxes back to the fixture.
    MessageBox::setHandler({});

    // Only one question and the completion message appear, so the nested reject and close asked
    // nothing more.
    QCOMPARE(shown, (QStringList{"没有保存，要保存抽签结果吗？", "补抽完成，信息已保存。"}));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!window->isVisible());
    // The dialog ends Accepted after a successful supplementary save.
    QCOMPARE(window->result(), int(QDialog::Accepted));
    // A supplementary save emits supplementaryDrawSaved and not newDrawSaved.
    QCOMPARE(handedOver.count(), 0);
}

void ResultWindowTest::enterOrCtrlSInAnyBoxSaves_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("ctrlS");
    // Enter is pressed in each of these boxes; txtF means custom field 1 here.
    for (const char* box : {"txtTitle", "comAddr", "DTDate", "lstView", "txtF"})
        QTest::newRow(box) << QString::fromLatin1(box) << false;
    QTest::newRow("Ctrl+S in the number") << "txtPrjNo" << true;
}

void ResultWindowTest::enterOrCtrlSInAnyBoxSaves() {
    QFETCH(QString, box);
    QFETCH(bool, ctrlS);
    auto window = openResult();
    // comAddr is editable, so the key goes to its line edit, where the typing happens.
    const QHash<QString, QWidget*> boxes{
        {QStringLiteral("txtTitle"), control<QLineEdit>(window, "txtTitle")},
        {QStringLiteral("txtPrjNo"), control<QLineEdit>(window, "txtPrjNo")},
        {QStringLiteral("comAddr"), control<QComboBox>(window, "comAddr")->lineEdit()},
        {QStringLiteral("DTDate"), control<QDateEdit>(window, "DTDate")},
        {QStringLiteral("lstView"), control<ListView>(window, "lstView")},
        {QStringLiteral("txtF"), control<QLineEdit>(window, "txtF", 1)}};
    QWidget* target = boxes.value(box);
    if (ctrlS)
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    else
        QTest::keyClick(target, Qt::Key_Return);
    // The same checks as the toolbar's Save: the placeholder title is refused.
    QCOMPARE(m_fixture->boxes.texts(), QStringList{QStringLiteral("请先填写项目名称！")});
    QVERIFY(window->isVisible());
}

void ResultWindowTest::viewAndConditionButtons() {
    auto window = openResult();
    QSignalSpy viewed(window.get(), &frmResult::viewSupplierRequested);
    // View sends the current row's supplier ID, 4 for the first row.
    window->Toolbar1_ButtonClick(frmResult::ToolCommand::View);
    QCOMPARE(viewed, (QList<QVariantList>{{qint64(4)}}));

    window->Toolbar1_ButtonClick(frmResult::ToolCommand::Condition);
    const MessageBox::Request condition = m_fixture->boxes.shown().last();
    // The draw's condition text, in the same form the store test expects in rndCondition.TXT.
    QCOMPARE(condition.text, QStringLiteral("【符合】\r\n大类=办公用品; \r\n【回避】\r\n"));
    QCOMPARE(condition.title, QStringLiteral("抽签条件"));
    QCOMPARE(condition.icon, MessageBox::Icon::None);
    QCOMPARE(condition.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // Clearing the current item sets currItem to 0. View then asks for a selection instead of
    // emitting.
    control<ListView>(window, "lstView")->setCurrentItem(nullptr);
    QCOMPARE(window->currItem, 0);
    window->Toolbar1_ButtonClick(frmResult::ToolCommand::View);
    QCOMPARE(m_fixture->boxes.texts().last(), QStringLiteral("请先选中一个供应商。"));
    QCOMPARE(viewed.size(), 1);
}

void ResultWindowTest::pickedPlaceIsRenewedAtClose() {
    auto window = openResult();
    // Waits for the remembered list to be read, so that findText can find the place.
    QTRY_VERIFY(!control<QTimer>(window, "tmrRead")->isActive());
    control<QComboBox>(window, "comAddr")
        ->setCurrentIndex(control<QComboBox>(window, "comAddr")->findText(QStringLiteral("三楼会议室")));
    // The fixed clock moves one minute ahead, so the renewed lastUsed is 09:31:15 and not kNow.
    m_clock->advanceSeconds(60);
    m_fixture->boxes.queueAnswer(QMessageBox::No);
    // Answering No saves no project, yet the picked place's lastUsed is still written.
    window->reject();
    QVERIFY(!window->isVisible());
    QCOMPARE(projectCount(), 0);
    const RecordSet newest = m_fixture->data.db().query(QStringLiteral(
        "SELECT Name, lastUsed FROM Basic WHERE Field = 'Address' ORDER BY lastUsed DESC LIMIT 1"));
    QCOMPARE(newest.text(0, "Name"), QStringLiteral("三楼会议室"));
    QCOMPARE(newest.text(0, "lastUsed"), QStringLiteral("2024-03-05 09:31:15"));
}

void ResultWindowTest::placeholdersComeBackWhenLeftBlank() {
    auto window = openResult();
    // Focus changes take effect only in an active window, so the test waits for activation first.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    control<QLineEdit>(window, "txtPrjNo")->setFocus();
    // QTRY is used because focus changes arrive through events; the number box's placeholder is
    // cleared when it gains focus.
    QTRY_COMPARE(control<QLineEdit>(window, "txtPrjNo")->text(), QString());
    control<QLineEdit>(window, "txtTitle")->setFocus();
    // Leaving the number box blank brings its placeholder back, and focusing the title clears the
    // title's placeholder.
    QTRY_COMPARE(control<QLineEdit>(window, "txtPrjNo")->text(), QStringLiteral("项目编号"));
    QCOMPARE(control<QLineEdit>(window, "txtTitle")->text(), QString());
    QTest::keyClicks(control<QLineEdit>(window, "txtTitle"), QStringLiteral("Desk"));
    control<QLineEdit>(window, "txtPrjNo")->setFocus();
    QTRY_COMPARE(control<QLineEdit>(window, "txtPrjNo")->text(), QString());
    // Typed text stays when the box loses focus.
    QCOMPARE(control<QLineEdit>(window, "txtTitle")->text(), QStringLiteral("Desk"));
}

// QTEST_MAIN creates a full application, which the windows need.
QTEST_MAIN(ResultWindowTest)
#include "tst_resultwindow.moc"
