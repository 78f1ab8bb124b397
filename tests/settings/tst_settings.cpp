/*
 * Drives the settings dialog frmSet through a MainWindowFixture, which supplies a data file, a
 * main window and a record of the message boxes shown, then checks the widgets and the stored rows
 * after each step. Controls are looked up by object name through control<T>, input dialogs are
 * answered by an Answers object installed as the InputDialogs handler, and clicks and keys go
 * through ListSteps. Each test builds its own fixture and window, so rows seeded by addRegions or
 * executeScript apply to that test only, and QtTest calls init before every test. The tests cover
 * OK storing or refusing, removals refused while suppliers use a value, validation on adding, tree
 * order, commands that follow the highlighted row, and what a junior operator can reach.
 */
#include "AppState.h"
#include "Controls.h"
#include "HighlightedRow.h"
#include "InputDialogs.h"
#include "ListSteps.h"
#include "MainWindowFixture.h"
#include "PropertyListsPage.h"
#include "RegionsPage.h"
#include "RememberedValuesPage.h"
#include "SettingsPages.h"
#include "SettingsWindows.h"
#include "TestDataFile.h"
#include "frmSet.h"
#include "frmShortCut.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

// The window's controls by name.
namespace {

// Each helper here looks a control up by its object name through control<T>; callers dereference
// the result at once, so the name has to match a widget the window creates.
QTabWidget* TabStrip1(const QObject* window) {
    return control<QTabWidget>(window, QStringLiteral("TabStrip1"));
}

QTreeWidget* TreeView(const QObject* window) {
    return control<QTreeWidget>(window, QStringLiteral("TreeView"));
}

QPushButton* cmdOK(const QObject* window) {
    return control<QPushButton>(window, QStringLiteral("cmdOK"));
}

QTreeWidget* lstBasic(const QObject* window) {
    return control<QTreeWidget>(window, QStringLiteral("lstBasic"));
}

QTabBar* tabPro(const QObject* window) {
    return control<QTabBar>(window, QStringLiteral("tabPro"));
}

QLineEdit* txtCaption(const QObject* window) {
    return control<QLineEdit>(window, QStringLiteral("txtCaption"));
}

// The pages, tabs 2, 3 and 5, whose commands the popup menus and keys also reach.
RememberedValuesPage& rememberedValues(const QObject& window) {
    // The last argument picks one of the pages named fme by its tab number, as the comment above
    // lists; the reference assumes that page exists.
    return *control<RememberedValuesPage>(window, QStringLiteral("fme"), 2);
}

PropertyListsPage& propertyLists(const QObject& window) {
    return *control<PropertyListsPage>(window, QStringLiteral("fme"), 3);
}

RegionsPage& regions(const QObject& window) {
    return *control<RegionsPage>(window, QStringLiteral("fme"), 5);
}

} // namespace

namespace {

// Answers the input dialogs in turn; a missing answer cancels.
class Answers {
public:
    // The handler records each request's proposed text and sort before answering, so a test can
    // check what a dialog offered even when it cancels it. Answers({"a"}) answers the first dialog
    // with "a"; a second dialog is still recorded, then cancelled by returning false.
    explicit Answers(QStringList texts)
        : m_texts(std::move(texts)) {
        InputDialogs::setHandler([this](InputDialogs::Request& request) {
            proposals << request.text;
            sorts << request.sort;
            if (m_texts.isEmpty())
                return false;
            request.text = m_texts.takeFirst();
            return true;
        });
    }
    // The handler lambda captures this, so it has to be removed when the object goes; tests put
    // Answers in braces to end the answering before their later steps.
    ~Answers() { InputDialogs::setHandler({}); }
    // What each dialog offered, in the order the dialogs opened.
    QStringList proposals;
    // The sort value each request carried, such as the 10001 proposed for a new province in the
    // tree test.
    QList<int> sorts;

private:
    QStringList m_texts;
};

// Regions used by suppliers: 河南 (1) with 郑州 (1), 河北 (2) with 石家庄 (2), 山西 (3)
// with 太原 (3). Supplier 1 lives in 河南 without a city; supplier 2 names 石家庄
// as its city while its province is 河南. Supplier 1 has property value 1 of
// list 1 and money type 1; supplier 4 also has money type 1.
void addRegions() {
    // Clearing both tables first fixes the counts at 3 provinces and 3 cities, so the removal
    // test's provinces*100+cities is 303. Because supplier 2's city 石家庄 belongs to 河北, 河北 counts
    // as in use through a city even though no supplier names it as a province.
    TestDataFile::current().db().executeScript(QStringLiteral(
        "DELETE FROM Province; DELETE FROM City;"
        "INSERT INTO Province (ID, Name, Sort) VALUES (1, '河南', 1), (2, '河北', 2), (3, '山西', 3);"
        "INSERT INTO City (ID, Name, Province, Sort) VALUES (1, '郑州', 1, 1), (2, '石家庄', 2, 1), (3, "
        "'太原', 3, 1);"
        "UPDATE Supplier SET Province = 1, City = 0 WHERE ID = 1;"
        "UPDATE Supplier SET Province = 1, City = 2 WHERE ID = 2;"
        "UPDATE Supplier SET Pro1 = 1, moneyType = 1 WHERE ID = 1;"
        "UPDATE Supplier SET moneyType = 1 WHERE ID = 4;"));
}

// Reads the first column of the first row as a number; used for COUNT queries and for the combined
// region figure.
qint64 count(const QString& sql, const QVariantList& params = {}) {
    return TestDataFile::current().db().query(sql, params).value(0, 0).toLongLong();
}

// Collects only top-level items, so cities under a province never appear in the result.
QStringList texts(const QTreeWidget* list) {
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result << list->topLevelItem(i)->text(0);
    return result;
}

// Searches every level of the tree for an exact match and gives the first one, or null when there
// is none.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// List n lives on tab index n - 1. value(0) yields null when no row has the text, so the list is
// then left with no current item.
void selectValue(frmSet& window, int list, const QString& text) {
    tabPro(&window)->setCurrentIndex(list - 1);
    QTreeWidget* view = control<QTreeWidget>(&window, QStringLiteral("lstPro(%1)").arg(list));
    view->setCurrentItem(view->findItems(text, Qt::MatchExactly).value(0));
}

} // namespace

class tst_settings : public QObject {
    Q_OBJECT
private slots:
    // Called by QtTest before each test function.
    void init() { registerSettingsWindows(); }

    void okStoresLabelsAndRowTogether() {
        MainWindowFixture f;
        frmSet window(f.window->session(), f.window, SettingsPages::PublicSettings);
        // Joins the dialog's stored caption to the main window, whose title is checked at the end.
        connect(&window, &frmSet::captionStored, f.window, &frmMain::changeCaption);
        // The surrounding spaces are trimmed before storing, as the Caption check below shows.
        txtCaption(&window)->setText(QStringLiteral("  采购抽签  "));
        // The apostrophe checks that the label reaches both publicSet and selCol unchanged.
        control<QLineEdit>(&window, QStringLiteral("txtF(1)"))->setText(QStringLiteral("O'Neil 单位"));
        control<QLineEdit>(&window, QStringLiteral("txtF(12)"))->setText(QStringLiteral("字段十二"));
        // A checked box is stored as 1 in P_Field12_S.
        control<QCheckBox>(&window, QStringLiteral("chkF(12)"))->setChecked(true);
        control<QLineEdit>(&window, QStringLiteral("txtPro(2)"))->setText(QStringLiteral("资质"));
        control<QLineEdit>(&window, QStringLiteral("txtU(1)"))->setText(QStringLiteral("网址"));
        cmdOK(&window)->click();

        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(f.boxes.shown().isEmpty());
        const RecordSet row = f.data.db().query(QStringLiteral("SELECT * FROM publicSet"));
        QCOMPARE(row.text(0, QStringLiteral("Caption")), QStringLiteral("采购抽签"));
        QCOMPARE(row.text(0, QStringLiteral("P_Field1")), QStringLiteral("O'Neil 单位"));
        QCOMPARE(row.text(0, QStringLiteral("P_Field12")), QStringLiteral("字段十二"));
        QCOMPARE(row.integer(0, QStringLiteral("P_Field12_S")), 1);
        QCOMPARE(row.text(0, QStringLiteral("Pro2Name")), QStringLiteral("资质"));
        QCOMPARE(row.text(0, QStringLiteral("SupplierU1Name")), QStringLiteral("网址"));
        // No selCol row for P_Field1 keeps another caption, so every column caption follows the
        // new label.
        QCOMPARE(count(QStringLiteral(
                           "SELECT COUNT(*) FROM selCol WHERE FieldName = 'P_Field1' AND FieldMemo <> ?"),
                       {QStringLiteral("O'Neil 单位")}),
                 0);
        // The title begins with the stored caption followed by the fixture's user name in
        // brackets.
        QVERIFY(f.window->windowTitle().startsWith(QStringLiteral("采购抽签 - [admin]")));
    }

    void okFailureLeavesLabelsAndRowUnchanged() {
        MainWindowFixture f;
        // The row update fails after the column captions were changed.
        f.data.db().executeScript(QStringLiteral("CREATE TRIGGER failSave BEFORE UPDATE ON publicSet "
                                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
        // Taken before the window opens, to compare against after the failed save.
        const QString oldMemo =
            f.data.db()
                .query(QStringLiteral("SELECT FieldMemo FROM selCol WHERE FieldName = 'P_Field1' LIMIT 1"))
                .value(0, 0)
                .toString();
        frmSet window(f.data.session(), nullptr, SettingsPages::ProjectFields);
        txtCaption(&window)->setText(QStringLiteral("采购抽签"));
        control<QLineEdit>(&window, QStringLiteral("txtF(1)"))->setText(QStringLiteral("新标签"));
        cmdOK(&window)->click();
        // A failed save leaves the dialog not accepted.
        QVERIFY(window.result() != int(QDialog::Accepted));
        // Exactly one box reports the failure.
        QCOMPARE(f.boxes.shown().size(), 1);
        QVERIFY(f.boxes.shown().first().text.contains(QStringLiteral("参数设置--保存设置")));
        // Reported with the database layer's own source and number, not re-wrapped as the program's.
        QVERIFY2(f.boxes.shown().first().text.contains(QStringLiteral("错误对象:SQLCipher  错误号:-")),
                 qPrintable(f.boxes.shown().first().text));
        // Every P_Field1 caption still equals the old one, so the caption change went back with
        // the failed row update.
        QCOMPARE(count(QStringLiteral(
                           "SELECT COUNT(*) FROM selCol WHERE FieldName = 'P_Field1' AND FieldMemo <> ?"),
                       {oldMemo}),
                 0);
    }

    void okRefusesEmptyTitleAndLabels_data() {
        // Each row blanks one box and expects its own message.
        QTest::addColumn<int>("box"); // 0 the title, n the supplier label n
        QTest::addColumn<QString>("message");
        QTest::newRow("title of blanks") << 0 << QStringLiteral("软件标题不允许为空！");
        QTest::newRow("label 2") << 2 << QStringLiteral("供应商自定义字段2名称不允许为空！");
        QTest::newRow("label 6") << 6 << QStringLiteral("供应商自定义字段6名称不允许为空！");
    }

    void okRefusesEmptyTitleAndLabels() {
        QFETCH(int, box);
        QFETCH(QString, message);
        MainWindowFixture f;
        const QString before =
            f.data.db().query(QStringLiteral("SELECT Caption FROM publicSet")).value(0, 0).toString();
        frmSet window(f.data.session(), nullptr, SettingsPages::ProjectFields);
        // A valid title is set first so that only the blanked box can fail; for box 0 that same
        // box is blanked next.
        txtCaption(&window)->setText(QStringLiteral("新标题"));
        (box == 0 ? txtCaption(&window) : control<QLineEdit>(&window, QStringLiteral("txtU(%1)").arg(box)))
            ->setText(QStringLiteral("   "));
        cmdOK(&window)->click();
        QCOMPARE(f.boxes.texts(), QStringList{message});
        // The refusal leaves the strip on the first tab, index 0.
        QCOMPARE(TabStrip1(&window)->currentIndex(), 0);
        // The caption is unchanged, so nothing was stored.
        QCOMPARE(f.data.db().query(QStringLiteral("SELECT Caption FROM publicSet")).value(0, 0).toString(),
                 before);
    }

    void removalRefusedWhileInUse_data() {
        // 0 is the region tree, 7 the money types, any other number property list n.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        // For list pages the item column is unused; the test looks up the name of ID 1 instead.
        // Supplier 1 alone holds property value 1, while suppliers 1 and 4 hold money type 1,
        // hence the counts of one and two.
        QTest::newRow("property value")
            << 1 << QStringLiteral("@1")
            << QStringLiteral("已有1个供应商设置了此属性，0个供应商设置此属性时才可以删除！"
                              "\r\n\r\n分别是:\r\n\r\n| 华信纸业 | ");
        QTest::newRow("money type") << 7 << QStringLiteral("@1")
                                    << QStringLiteral(
                                           "已有2个供应商设置了此属性，0个供应商设置此属性时才可以删除！"
                                           "\r\n\r\n分别是:\r\n\r\n| 华信纸业 | 联想电脑 | ");
        // 河南 is the province of suppliers 1 and 2.
        QTest::newRow("province by province")
            << 0 << QStringLiteral("河南") << QStringLiteral("有供应商关联到了该省份，不允许删除该数据！");
        // No supplier names 河北, but supplier 2's city 石家庄 belongs to it.
        QTest::newRow("province by city")
            << 0 << QStringLiteral("河北") << QStringLiteral("有供应商关联到了该省份，不允许删除该数据！");
        QTest::newRow("city") << 0 << QStringLiteral("石家庄")
                              << QStringLiteral("有供应商关联到了该城市，不允许删除该数据！");
    }

    void removalRefusedWhileInUse() {
        QFETCH(int, page);
        QFETCH(QString, item);
        QFETCH(QString, message);
        MainWindowFixture f(SuperAdministrator, false);
        addRegions();
        // Both counts in one number: 3 provinces and 3 cities give 303, compared at the end.
        const qint64 regionsBefore = count(QStringLiteral("SELECT (SELECT COUNT(*) FROM Province) * 100 + "
                                                          "(SELECT COUNT(*) FROM City)"));
        frmSet window(f.data.session(), nullptr, SettingsPages::PropertyLists);
        if (page == 0) {
            // Clearing first makes the next setCurrentItem a change even if the target was already
            // current.
            TreeView(&window)->setCurrentItem(nullptr);
            QTreeWidgetItem* target = node(TreeView(&window), item);
            QVERIFY(target);
            TreeView(&window)->setCurrentItem(target);
            regions(window).removeClass();
        } else {
            // Page 7 reads moneyType; page 1 reads Pro1.
            const QString table = page == 7 ? QStringLiteral("moneyType") : QStringLiteral("Pro%1").arg(page);
            const QString name = f.data.db()
                                     .query(QStringLiteral("SELECT Name FROM %1 WHERE ID = 1").arg(table))
                                     .value(0, 0)
                                     .toString();
            // For page 7 this picks tab index 6 and the list lstPro(7).
            selectValue(window, page, name);
            // Pro(2) is the removal command; Pro(0) adds, as addRefusals uses it.
            propertyLists(window).Pro(2);
            // The refused value is still stored.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = 1").arg(table)), 1);
        }
        QCOMPARE(f.boxes.texts(), QStringList{message});
        // Region counts stay at their starting figure in every row, the list pages included.
        QCOMPARE(count(QStringLiteral(
                     "SELECT (SELECT COUNT(*) FROM Province) * 100 + (SELECT COUNT(*) FROM City)")),
                 regionsBefore);
    }

    void unusedProvinceGoesWithItsCities() {
        MainWindowFixture f(SuperAdministrator, false);
        addRegions();
        frmSet window(f.data.session(), nullptr, SettingsPages::Regions);
        // 山西 has no supplier, so its removal is only confirmed, not refused.
        TreeView(&window)->setCurrentItem(node(TreeView(&window), QStringLiteral("山西")));
        // Answers the confirmation with Yes.
        f.boxes.queueAnswer(QMessageBox::Yes);
        regions(window).removeClass();
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown().first().text, QStringLiteral("该操作不可恢复，确实要删除『山西』吗？"));
        // The confirmation defaults to No, so pressing Enter would not delete.
        QCOMPARE(f.boxes.shown().first().defaultButton, QMessageBox::No);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Province WHERE ID = 3")), 0);
        // The province's city 太原 goes with it.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM City WHERE Province = 3")), 0);
        // Two provinces remain at the top level.
        QCOMPARE(texts(TreeView(&window)), (QStringList{QStringLiteral("河南"), QStringLiteral("河北")}));
    }

    void addRefusals_data() {
        // An empty message column means the value must be stored.
        QTest::addColumn<int>("page"); // 2 remembered values, 3 property list 1, 5 province, 6 city
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<QString>("stored");
        // One character repeated 50 and 20 times; the row names count these as 100 and 40 bytes,
        // so each counts as two.
        const QString han50(50, QChar(0x6C49));
        const QString han20(20, QChar(0x6C49));
        // 100 bytes is the limit for a remembered value; one more byte in the next row is refused.
        QTest::newRow("value of 100 bytes") << 2 << han50 << QString() << han50;
        QTest::newRow("value of 101 bytes")
            << 2 << han50 + QStringLiteral("x") << QStringLiteral("最多为100字节(50个汉字内)！") << QString();
        // A remembered value is only trimmed, keeping its case and apostrophe.
        QTest::newRow("value keeps case and apostrophe")
            << 2 << QStringLiteral("  o'hare hall ") << QString() << QStringLiteral("o'hare hall");
        // Property values are trimmed and upper-cased.
        QTest::newRow("property upper-cased")
            << 3 << QStringLiteral(" abc ") << QString() << QStringLiteral("ABC");
        QTest::newRow("property of 40 bytes") << 3 << han20 << QString() << han20;
        QTest::newRow("property of 41 bytes")
            << 3 << han20 + QStringLiteral("x") << QStringLiteral("属性值最多为40字节(20个汉字)！")
            << QString();
        // "existing" upper-cases to the seeded EXISTING.
        QTest::newRow("property duplicate") << 3 << QStringLiteral("existing")
                                            << QStringLiteral("该属性值已经存在，不允许重复！") << QString();
        // henan upper-cases to the seeded HENAN.
        QTest::newRow("province duplicate in other case")
            << 5 << QStringLiteral("henan") << QStringLiteral("该省份已经存在，请用其他名称！") << QString();
        QTest::newRow("province of 41 bytes") << 5 << han20 + QStringLiteral("x")
                                              << QStringLiteral("最长为40个字节(20个汉字内)！") << QString();
        // The apostrophe is dropped and the name upper-cased: shan'xi is stored as SHANXI.
        QTest::newRow("province loses apostrophe")
            << 5 << QStringLiteral("shan'xi") << QString() << QStringLiteral("SHANXI");
        // chaoyang becomes CHAOYANG, already a city of province 2.
        QTest::newRow("city duplicate in its province")
            << 6 << QStringLiteral("chaoyang")
            << QStringLiteral("该城市已经存在于所在的省份中，请用其他名称！") << QString();
    }

    void addRefusals() {
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        MainWindowFixture f(SuperAdministrator, false);
        // Seeds an empty Basic, one Pro1 value, two provinces and one city, so the counts checked
        // on a refusal are 0, 1, 2 and 1.
        f.data.db().executeScript(
            QStringLiteral("DELETE FROM Province; DELETE FROM City; DELETE FROM Pro1; DELETE FROM Basic;"
                           "INSERT INTO Pro1 (ID, Name) VALUES (1, 'EXISTING');"
                           "INSERT INTO Province (ID, Name, Sort) VALUES (1, 'HENAN', 1), (2, 'BEIJING', 2);"
                           "INSERT INTO City (ID, Name, Province, Sort) VALUES (1, 'CHAOYANG', 2, 1);"));
        // The window opens on the first page, yet the commands are called on the pages directly.
        frmSet window(f.data.session(), nullptr, SettingsPages::PublicSettings);
        // Only one answer: a dialog reopened after a duplicate is recorded and then cancelled.
        Answers answers({typed});
        QString table;
        if (page == 2) {
            rememberedValues(window).addBasic();
            table = QStringLiteral("Basic");
        } else if (page == 3) {
            // Selecting a value on list 1 makes the add go to Pro1.
            selectValue(window, 1, QStringLiteral("EXISTING"));
            propertyLists(window).Pro(0);
            table = QStringLiteral("Pro1");
        } else if (page == 5) {
            regions(window).addProvince();
            table = QStringLiteral("Province");
        } else {
            // Highlighting the city gives addCity its province, here 2.
            TreeView(&window)->setCurrentItem(node(TreeView(&window), QStringLiteral("CHAOYANG")));
            regions(window).addCity();
            table = QStringLiteral("City");
        }
        QCOMPARE(f.boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!stored.isEmpty())
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Name = ? COLLATE BINARY").arg(table),
                           {stored}),
                     1);
        else
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), page == 2   ? 0
                                                                                  : page == 6 ? 1
                                                                                  : page == 3 ? 1
                                                                                              : 2);
        // A duplicate region reopens the dialog with the cleaned name.
        if (page >= 5 && message.contains(QStringLiteral("已经存在")))
            QCOMPARE(answers.proposals.value(1), typed.toUpper());
    }

    void treeSortsNumericallyAndSkipsOrphanCities() {
        MainWindowFixture f(SuperAdministrator, false);
        // Sorted as text, 10000, 2000, 300 would come in that order; as numbers 300 comes first.
        // City 孤城 points at a missing province 99 and 无省 at province 0.
        f.data.db().executeScript(QStringLiteral(
            "DELETE FROM Province; DELETE FROM City;"
            "INSERT INTO Province (ID, Name, Sort) VALUES (1, '甲', 10000), (2, '乙', 2000), (3, '丙', 300);"
            "INSERT INTO City (ID, Name, Province, Sort) VALUES (1, '孤城', 99, 1), (2, '城二', 1, 20), "
            "(3, '城一', 1, 3), (4, '无省', 0, 1);"));
        frmSet window(f.data.session(), nullptr, SettingsPages::Regions);
        QVERIFY(f.boxes.shown().isEmpty());
        // Order as numbers: 丙 (300), 乙 (2000), 甲 (10000); neither orphan city appears anywhere.
        QCOMPARE(texts(TreeView(&window)),
                 (QStringList{QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")}));
        // The last top-level item is 甲, province 1, with 城一 (sort 3) before 城二 (sort 20), again by
        // number.
        QTreeWidgetItem* first = TreeView(&window)->topLevelItem(2);
        QCOMPARE(first->childCount(), 2);
        QCOMPARE(first->child(0)->text(0), QStringLiteral("城一"));
        // On opening, 丙, province 3, is the current province.
        QCOMPARE(regions(window).currProvince(), 3);
        // The proposal for a new province follows the greatest order as a number.
        Answers answers({});
        regions(window).addProvince();
        QCOMPARE(answers.sorts, QList<int>{10001});
    }

    void addingACityNeedsAProvince() {
        MainWindowFixture f(SuperAdministrator, false);
        f.data.db().executeScript(QStringLiteral("DELETE FROM Province; DELETE FROM City;"));
        frmSet window(f.data.session(), nullptr, SettingsPages::Regions);
        // With no province the City command is disabled.
        QVERIFY(!control<QAction>(&window, QStringLiteral("City"))->isEnabled());
        Answers answers({QStringLiteral("郑州")});
        // Called directly it opens no dialog and stores nothing.
        regions(window).addCity();
        QVERIFY(answers.proposals.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM City")), 0);
    }

    // F2, Delete, the toolbar and the popup act on the highlighted node, however it got there.
    void regionCommandsFollowTheHighlightedNode_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("highlighted"); // empty: none
        // Opening highlights the first province.
        QTest::newRow("open") << "open"
                              << "河南";
        QTest::newRow("click") << "click"
                               << "河北";
        QTest::newRow("End key") << "end"
                                 << "山西";
        // Down from the first province reaches its city 郑州.
        QTest::newRow("arrow into a city") << "down"
                                           << "郑州";
        // Ctrl-clicking the highlighted first row takes the highlight off.
        QTest::newRow("Ctrl-click takes the highlight off") << "ctrl-click"
                                                            << "";
        // After Refresh the highlight is back on the first province, not on the row clicked
        // before.
        QTest::newRow("refresh") << "refresh"
                                 << "河南";
        // After removing the last province the highlight is on the first.
        QTest::newRow("removal") << "remove"
                                 << "河南";
    }
    void regionCommandsFollowTheHighlightedNode() {
        QFETCH(QString, step);
        QFETCH(QString, highlighted);
        MainWindowFixture f(SuperAdministrator, false);
        addRegions();
        frmSet window(f.data.session(), nullptr, SettingsPages::Regions);
        // Shown so that clicks and keys reach the widgets.
        window.show();
        QTreeWidget* tree = TreeView(&window);
        if (step == u"click") {
            // Rows count from 1: row 2 is 河北.
            ListSteps::clickRow(tree, 2);
        } else if (step == u"end") {
            ListSteps::clickRow(tree, 2);
            ListSteps::pressKey(tree, Qt::Key_End);
        } else if (step == u"down") {
            ListSteps::pressKey(tree, Qt::Key_Down);
        } else if (step == u"ctrl-click") {
            ListSteps::clickRow(tree, 1, Qt::ControlModifier);
        } else if (step == u"refresh") {
            ListSteps::clickRow(tree, 2);
            control<QToolBar>(&window, QStringLiteral("toolbar2"))
                ->findChild<QAction*>(QStringLiteral("Refresh"))
                ->trigger();
        } else if (step == u"remove") {
            ListSteps::pressKey(tree, Qt::Key_End); // 山西, used by no supplier
            f.boxes.queueAnswer(QMessageBox::Yes);
            ListSteps::pressKey(tree, Qt::Key_Delete);
            QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("该操作不可恢复，确实要删除『山西』吗？")});
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Province")), 2);
            // Emptied so the later Delete check sees only its own box.
            f.boxes.clear();
        }
        const QTreeWidgetItem* node = HighlightedRow::item(tree);
        QCOMPARE(node ? node->text(0) : QString(), highlighted);
        const bool has = !highlighted.isEmpty();
        // A city is current only when the city row is highlighted.
        QCOMPARE(regions(window).currCity() != 0, highlighted == u"郑州");
        QCOMPARE(regions(window).currProvince() != 0, has);
        // Edit and Remove on the toolbar are enabled only while a node is highlighted.
        for (const char* key : {"Edit", "Remove"})
            QCOMPARE(control<QToolBar>(&window, QStringLiteral("toolbar2"))
                         ->findChild<QAction*>(QString::fromLatin1(key))
                         ->isEnabled(),
                     has);
        // The popup's two class items follow the same rule.
        for (const char* item : {"m_Class(1)", "m_Class(2)"})
            QCOMPARE(frmShortCut::instance().item(QString::fromLatin1(item))->isEnabled(), has);
        // F2 proposes the highlighted node's name; Delete asks about it.
        {
            // No answers: F2's dialog is cancelled after its proposal is recorded.
            Answers answers({});
            ListSteps::pressKey(tree, Qt::Key_F2);
            QCOMPARE(answers.proposals, has ? QStringList{highlighted} : QStringList());
        }
        // No keeps the data for nodes that get a confirmation.
        f.boxes.queueAnswer(QMessageBox::No);
        ListSteps::pressKey(tree, Qt::Key_Delete);
        const QStringList asked = f.boxes.texts();
        if (!has)
            QVERIFY(asked.isEmpty());
        else
            QVERIFY2(asked.size() == 1 &&
                         (asked.first().contains(QStringLiteral("『") + highlighted + QStringLiteral("』")) ||
                          asked.first().startsWith(QStringLiteral("有供应商关联到了该"))),
                     qPrintable(asked.join(u'|')));
    }

    // The value lists: renaming and removing act on the highlighted value.
    void valueListCommandsFollowTheHighlightedRow_data() {
        QTest::addColumn<int>("page"); // 2 remembered values, 3 property list 1
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("highlighted"); // row from 1; 0: none
        for (int page : {2, 3}) {
            const QByteArray name = page == 2 ? "remembered values, " : "property list, ";
            QTest::newRow(name + "open") << page << "open" << 1;
            QTest::newRow(name + "click") << page << "click" << 2;
            QTest::newRow(name + "keyboard move") << page << "key" << 3;
            QTest::newRow(name + "Ctrl-click takes the highlight off") << page << "ctrl-click" << 0;
            // The newest value after a removal; the row above the removed property value.
            QTest::newRow(name + "removal") << page << "remove" << (page == 2 ? 1 : 2);
        }
    }
    void valueListCommandsFollowTheHighlightedRow() {
        QFETCH(int, page);
        QFETCH(QString, step);
        QFETCH(int, highlighted);
        MainWindowFixture f(SuperAdministrator, false);
        // Remembered values list the most recent lastUsed first, so 一楼 is row 1; the property list
        // holds A to D.
        f.data.db().executeScript(QStringLiteral(
            "DELETE FROM Basic; DELETE FROM Pro1;"
            "INSERT INTO Basic (Field, Name, lastUsed) VALUES ('Address', '一楼', '2020-01-04 08:00:00'), "
            "('Address', '二楼', '2020-01-03 08:00:00'), ('Address', '三楼', '2020-01-02 08:00:00'), "
            "('Address', '四楼', '2020-01-01 08:00:00');"
            "INSERT INTO Pro1 (ID, Name) VALUES (11, 'A'), (12, 'B'), (13, 'C'), (14, 'D');"));
        frmSet window(f.data.session(), nullptr,
                      page == 2 ? SettingsPages::RememberedValues : SettingsPages::PropertyLists);
        // Shown so clicks and keys reach the list.
        window.show();
        QTreeWidget* list =
            page == 2 ? lstBasic(&window) : control<QTreeWidget>(&window, QStringLiteral("lstPro(1)"));
        QToolBar* toolbar = page == 2 ? control<QToolBar>(&window, QStringLiteral("ToolbarBasic"))
                                      : control<QToolBar>(&window, QStringLiteral("Toolbar1"));
        // The two popup items of the page, filled in with 1 and 2 below.
        const QString popup = page == 2 ? QStringLiteral("m_setBasic(%1)") : QStringLiteral("m_setPro(%1)");
        if (step == u"click") {
            ListSteps::clickRow(list, 2);
        } else if (step == u"key") {
            ListSteps::clickRow(list, 2);
            ListSteps::pressKey(list, Qt::Key_Down);
        } else if (step == u"ctrl-click") {
            ListSteps::clickRow(list, 1, Qt::ControlModifier);
        } else if (step == u"remove") {
            // Row 3 is highlighted and removed, leaving three rows.
            ListSteps::clickRow(list, 3);
            f.boxes.queueAnswer(QMessageBox::Yes);
            toolbar->findChild<QAction*>(QStringLiteral("Remove"))->trigger();
            QCOMPARE(list->topLevelItemCount(), 3);
        }
        // Rows count from 1, 0 meaning none.
        QCOMPARE(ListSteps::highlightedRow(list), highlighted);
        QCOMPARE(list->selectedItems().size(), highlighted > 0 ? 1 : 0);
        for (const char* key : {"Edit", "Remove"})
            QCOMPARE(toolbar->findChild<QAction*>(QString::fromLatin1(key))->isEnabled(), highlighted > 0);
        for (int item : {1, 2})
            QCOMPARE(frmShortCut::instance().item(popup.arg(item))->isEnabled(), highlighted > 0);
        Answers answers({});
        toolbar->findChild<QAction*>(QStringLiteral("Edit"))->trigger();
        // The row number from 1 becomes an index from 0 to read the name that Edit proposes.
        const QStringList expected =
            highlighted > 0 ? QStringList{list->topLevelItem(highlighted - 1)->text(0)} : QStringList();
        QCOMPARE(answers.proposals, expected);
    }

    void rememberedValuesAddAndRemove() {
        MainWindowFixture f(SuperAdministrator, false);
        // One stored value, so the list starts with that single row.
        f.data.db().executeScript(QStringLiteral("DELETE FROM Basic;"
                                                 "INSERT INTO Basic (Field, Name, lastUsed) VALUES "
                                                 "('address', '旧会议室', '2020-01-01 08:00:00');"));
        frmSet window(f.data.session(), nullptr, SettingsPages::RememberedValues);
        QCOMPARE(texts(lstBasic(&window)), QStringList{QStringLiteral("旧会议室")});
        {
            // Stored trimmed, as the next check shows.
            Answers answers({QStringLiteral("  三楼会议室 ")});
            rememberedValues(window).addBasic();
        }
        // The new value is listed first, before the older one.
        QCOMPARE(texts(lstBasic(&window)),
                 (QStringList{QStringLiteral("三楼会议室"), QStringLiteral("旧会议室")}));
        QCOMPARE(lstBasic(&window)->headerItem()->text(0), QStringLiteral("基础数据（评标地点）"));
        f.boxes.queueAnswer(QMessageBox::Yes);
        // The just-added value is the one removed, leaving the old value.
        rememberedValues(window).removeBasic();
        QCOMPARE(texts(lstBasic(&window)), QStringList{QStringLiteral("旧会议室")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Basic")), 1);
        // Tab 16 is the list of project field 12.
        f.data.db().execute(
            QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES ('P_Field12', '十二', '')"));
        // Index 15 is tab 16.
        control<QTabBar>(&window, QStringLiteral("TabBasic"))->setCurrentIndex(15);
        QCOMPARE(texts(lstBasic(&window)), QStringList{QStringLiteral("十二")});
    }

    // A list at what the program keeps of one key is shown whole (a longer one from an old
    // file, its most recent values), and one more value is refused, nothing stored.
    void rememberedListAtItsBound() {
        MainWindowFixture f(SuperAdministrator, false);
        // Stores 600 values; i = 600 gives 08:10:00, the latest time, so 会议室600 is the newest.
        f.data.db().executeScript(
            QStringLiteral("DELETE FROM Basic; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                           "n WHERE i < 600) "
                           "INSERT INTO Basic (Field, Name, lastUsed) SELECT 'Address', '会议室' || i, "
                           "printf('2020-01-01 08:%02d:%02d', i / 60, i % 60) FROM n;"));
        frmSet window(f.data.session(), nullptr, SettingsPages::RememberedValues);
        // Only 500 are shown, the newest first.
        QCOMPARE(lstBasic(&window)->topLevelItemCount(), 500);
        QCOMPARE(lstBasic(&window)->topLevelItem(0)->text(0), QStringLiteral("会议室600"));
        // Removing the 100 oldest leaves 500, exactly at the bound, so adding one more is refused.
        f.data.db().execute(QStringLiteral(
            "DELETE FROM Basic WHERE ID IN (SELECT ID FROM Basic ORDER BY lastUsed LIMIT 100)"));
        {
            Answers answers({QStringLiteral("三楼会议室")});
            rememberedValues(window).addBasic();
        }
        QCOMPARE(f.boxes.texts().value(0),
                 QStringLiteral("该列表的值数量已达上限（500个），请先删除不用的值。"));
        // The refused value was not stored.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Basic WHERE Name = '三楼会议室'")), 0);
    }

    void propertyListNameFallsBackToItsNumber() {
        MainWindowFixture f(SuperAdministrator, false);
        frmSet window(f.data.session(), nullptr, SettingsPages::PropertyLists);
        // A blank name falls back to the list's number.
        control<QLineEdit>(&window, QStringLiteral("txtPro(3)"))->setText(QStringLiteral("  "));
        emit control<QLineEdit>(&window, QStringLiteral("txtPro(3)"))->editingFinished();
        QCOMPARE(tabPro(&window)->tabText(2), QStringLiteral("属性3"));
        // List 2 gets the name on tab 5; it is not kept and the box returns to its number.
        control<QLineEdit>(&window, QStringLiteral("txtPro(2)"))
            ->setText(tabPro(&window)->tabText(4).trimmed());
        emit control<QLineEdit>(&window, QStringLiteral("txtPro(2)"))->editingFinished();
        QCOMPARE(control<QLineEdit>(&window, QStringLiteral("txtPro(2)"))->text(), QStringLiteral("属性2"));
    }

    void juniorSeesOnlyThePageAskedFor_data() {
        // Level 1 is a junior operator, level 2 a senior one.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("junior, remembered values") << 1 << 2 << QList<int>{2};
        QTest::newRow("junior, project fields") << 1 << 4 << QList<int>{4};
        QTest::newRow("senior, project fields") << 2 << 4 << QList<int>{1, 2, 3, 4, 5};
    }

    void juniorSeesOnlyThePageAskedFor() {
        QFETCH(int, level);
        QFETCH(int, tab);
        QFETCH(QList<int>, shown);
        MainWindowFixture f(level, false);
        // Kept to check that P_Field4 stays as it was when its page is hidden.
        const QString storedField4 =
            f.data.db().query(QStringLiteral("SELECT P_Field4 FROM publicSet")).value(0, 0).toString();
        QVERIFY(SettingsPages::available());
        frmSet window(f.data.session(), nullptr, tab);
        QList<int> visible;
        for (int k = 1; k <= 5; ++k) {
            if (window.isPageShown(k))
                visible << k;
        }
        QCOMPARE(visible, shown);
        // The page asked for is current, at index tab - 1.
        QCOMPARE(TabStrip1(&window)->currentIndex(), tab - 1);
        // OK from the one page stores it without checking the hidden ones.
        txtCaption(&window)->setText(QStringLiteral("采购抽签"));
        // A cleared supplier label would be refused if the first page were checked.
        control<QLineEdit>(&window, QStringLiteral("txtU(2)"))->clear();
        control<QLineEdit>(&window, QStringLiteral("txtF(4)"))->setText(QStringLiteral("供货期"));
        cmdOK(&window)->click();
        // A junior's OK stores only the visible page: field 4 only when tab 4 is shown, and the
        // caption never.
        if (level == 1) {
            QVERIFY(f.boxes.shown().isEmpty());
            const RecordSet row =
                f.data.db().query(QStringLiteral("SELECT Caption, P_Field4 FROM publicSet"));
            QCOMPARE(row.text(0, QStringLiteral("P_Field4")),
                     tab == 4 ? QStringLiteral("供货期") : storedField4);
            QVERIFY(row.text(0, QStringLiteral("Caption")) != QStringLiteral("采购抽签"));
        } else {
            // A senior sees every page, so the cleared label is refused.
            QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("供应商自定义字段2名称不允许为空！")});
        }
    }

    // Keys, the wheel and direct calls do not lead a junior operator past the one page he may use.
    void juniorReachesNoOtherPage() {
        MainWindowFixture f(JuniorOperator);
        addRegions();
        f.data.db().executeScript(QStringLiteral("INSERT INTO Pro1 (ID, Name) VALUES (99, '未用');"));
        const qint64 provinces = count(QStringLiteral("SELECT COUNT(*) FROM Province"));
        const qint64 values = count(QStringLiteral("SELECT COUNT(*) FROM Pro1"));
        frmSet window(f.data.session(), nullptr, SettingsPages::RememberedValues);
        window.show();
        QTabBar* bar = TabStrip1(&window)->tabBar();
        // Only tab 2 is enabled.
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(bar->isTabEnabled(k - 1), k == 2);
        // Ctrl+Tab and Ctrl+Shift+Tab leave the strip on index 1.
        QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(TabStrip1(&window)->currentIndex(), 1);
        // Wheel steps up and down over the tab bar do not move it either.
        for (const int delta : {120, -120, -120}) {
            QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(bar, &wheel);
            QCOMPARE(TabStrip1(&window)->currentIndex(), 1);
        }
        // A direct call to switch pages is turned back to index 1.
        TabStrip1(&window)->setCurrentIndex(0);
        QCOMPARE(TabStrip1(&window)->currentIndex(), 1);
        // The first page is disabled as well.
        QVERIFY(!control<QWidget>(&window, QStringLiteral("fme(1)"))->isEnabled());

        // The list commands refuse, whatever reaches them.
        Answers answers({QStringLiteral("新值"), QStringLiteral("新省份")});
        selectValue(window, 1, QStringLiteral("未用"));
        // Adding and removing a property value are both refused.
        propertyLists(window).Pro(0);
        propertyLists(window).Pro(2);
        // So are adding and removing a region.
        regions(window).addProvince();
        regions(window).removeClass();
        QVERIFY(answers.proposals.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Pro1")), values);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Province")), provinces);

        // OK stores none of the first page, even when its boxes were changed.
        txtCaption(&window)->setText(QStringLiteral("WHEEL"));
        control<QLineEdit>(&window, QStringLiteral("txtU(1)"))->setText(QStringLiteral("WHEEL"));
        control<QLineEdit>(&window, QStringLiteral("txtPro(1)"))->setText(QStringLiteral("WHEEL"));
        cmdOK(&window)->click();
        // OK still accepts the dialog.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // None of the changed boxes of the first page were stored.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM publicSet WHERE Caption = 'WHEEL' OR "
                                      "SupplierU1Name = 'WHEEL' OR Pro1Name = 'WHEEL'")),
                 0);
        QVERIFY(!f.window->windowTitle().contains(QStringLiteral("WHEEL")));
    }
};

// Unlike the race test's GUI-less main, this one creates the widget application the dialogs need.
QTEST_MAIN(tst_settings)
#include "tst_settings.moc"
