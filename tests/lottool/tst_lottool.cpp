/*
 * Tests the lot tool's four windows through their widgets and the database: the draw list (frmCQ),
 * a draw's values (frmCqValue), the random draw (frmCqRand) and the draw history (frmCqHistory).
 * Before each test, init creates a fresh TestDataFile and MessageBoxRecorder, logs in "admin" as
 * SuperAdministrator and installs the seeded random source; cleanup undoes all three. Input
 * dialogs are answered by an InputQueue and message boxes by the recorder, so answers must be
 * queued before the call that asks. Results are checked on the widgets and by reading rows back
 * with column().
 */
#include "AppState.h"
#include "ColumnValues.h"
#include "Controls.h"
#include "InputDialogs.h"
#include "ListSteps.h"
#include "LotDrawStore.h"
#include "LotValueList.h"
#include "MessageBoxRecorder.h"
#include "RandomSource.h"
#include "Session.h"
#include "TestDataFile.h"
#include "frmCQ.h"
#include "frmCqHistory.h"
#include "frmCqRand.h"
#include "frmCqValue.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QQueue>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

using DrawCommand = frmCQ::ToolCommand;
using ValueCommand = frmCqValue::ToolCommand;

// Answers the input dialogs in order: each entry is what the user types, or
// a cancel when `accept` is false.
struct TypedInput {
    // The text, sort and icon of an answer are all written back into the dialog's request, so a
    // test sets what the user typed in every field at once.
    QString text;
    int sort = 0;
    int icon = 1;
    bool accept = true;
};

// Scripts the input dialogs for as long as it lives: its constructor installs a handler and its
// destructor installs an empty one, so each test declares it only around the steps that open
// dialogs.
class InputQueue {
public:
    InputQueue() {
        InputDialogs::setHandler([this](InputDialogs::Request& request) {
            // The request is recorded before the answer is written into it, so proposals keeps
            // what the dialog offered, such as the sort it suggested or the name it reopened with.
            proposals.append(request);
            // With no answer left the dialog counts as cancelled; this ends the loop in which a
            // refused name reopens the dialog.
            if (m_answers.isEmpty())
                return false;
            const TypedInput answer = m_answers.dequeue();
            request.text = answer.text;
            request.sort = answer.sort;
            request.icon = answer.icon;
            return answer.accept;
        });
    }
    ~InputQueue() { InputDialogs::setHandler({}); }
    // Only accepted answers are queued here; a cancel comes from running out of answers.
    void type(const QString& text, int sort, int icon = 1) { m_answers.enqueue({text, sort, icon, true}); }
    QList<InputDialogs::Request> proposals;

private:
    QQueue<TypedInput> m_answers;
};

// The argument is raw SQL row text for the columns (cqName, Sort, ICON), for example "('甲', 1, 1),
// ('乙', 2, 1)", and is written into the current test data file.
void addDraws(const QString& values) {
    TestDataFile::current().db().executeScript(QStringLiteral("INSERT INTO CQ (cqName, Sort, ICON) VALUES ") +
                                               values + u';');
}

// Runs `check` on the first visible top-level window of type T once it shows, then closes it.
template <typename T> void whenShown(std::function<void(T*)> check) {
    // The timer has no parent and deletes itself once it finds the window; because it fires from
    // whatever event loop is running, the check can run before the call that showed the window has
    // returned, as the Return key press that opens a draw relies on.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) {
                // Polling stops before the check runs, so a check that spins the event loop cannot
                // find the same window a second time; deleteLater is used because the timer is
                // still inside its own timeout slot.
                poll->stop();
                poll->deleteLater();
                check(window);
                window->close();
                return;
            }
        }
    });
    poll->start(10);
}

} // namespace

class LotToolTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addingKeepsTheHighlightedDraw();
    void nameRulesOfAdding_data();
    void nameRulesOfAdding();
    void editReSortsAndOpenActsOnTheHighlightedDraw();
    void removalMakesTheNextOrLastDrawCurrent();
    void commandsFollowTheHighlightedRow_data();
    void commandsFollowTheHighlightedRow();
    void sortNumbersSortAsNumbers();
    void renameCarriesValuesAndHistory();
    void valuesKeepCurrentByKeyAndTheViewPerUser();
    void memoryModeDrawsEachValueOnceUntilSwitchedOff();
    void withoutMemoryModeReopeningStartsAfresh();
    void enterPressesTheFocusedButton();
    void historyRemovalBySuperAdministrator();
    void levelRules_data();
    void levelRules();
    void markupValuesShowAsText();

private:
    // Both pointers are recreated in init and deleted in cleanup, so no test sees rows or queued
    // answers from another.
    TestDataFile* m_data = nullptr;
    MessageBoxRecorder* m_boxes = nullptr;
    // Installed as the RandomSource instance for every test and removed again in cleanup.
    SeededRandomSource m_random{20261214};
};

// The level is SuperAdministrator so every command is allowed unless a test lowers it, as
// levelRules does; currName is static and would otherwise carry the previous test's highlighted
// draw.
void LotToolTest::init() {
    m_data = new TestDataFile;
    m_boxes = new MessageBoxRecorder;
    m_data->userName = QStringLiteral("admin");
    m_data->userLevel = SuperAdministrator;
    frmCQ::currName.clear();
    RandomSource::setInstance(&m_random);
}

// The random instance is cleared so no window is left pointing at the member, then the recorder
// and data file are deleted in the reverse order of their creation.
void LotToolTest::cleanup() {
    RandomSource::setInstance(nullptr);
    delete m_boxes;
    delete m_data;
}

void LotToolTest::addingKeepsTheHighlightedDraw() {
    frmCQ window(m_data->session());
    window.showList();
    QCOMPARE(window.countText(), QStringLiteral("共0个自定义抽签"));
    QVERIFY(!window.toolButton(DrawCommand::Open)->isEnabled());
    InputQueue input;
    // Typed with spaces and a quote, sort 5 and icon 3; the list below shows the name stored
    // trimmed and without the quote.
    input.type(QStringLiteral("  值'班 "), 5, 3);
    window.addCQ();
    // With no draws yet, the dialog proposes sort 1.
    QCOMPARE(input.proposals.at(0).sort, 1);
    QCOMPARE(window.listedNames(), QStringList{QStringLiteral("值班")});
    QCOMPARE(frmCQ::currName, QStringLiteral("值班"));
    QVERIFY(window.toolButton(DrawCommand::Open)->isEnabled());

    // A draw sorting before the current one leaves the current one highlighted.
    input.type(QStringLiteral("abc"), 1);
    window.addCQ();
    // The proposal is the highest stored sort plus one: 5 + 1 = 6. The typed "abc" is stored in
    // upper case, and its sort 1 lists it before 值班 at 5.
    QCOMPARE(input.proposals.at(1).sort, 6);
    QCOMPARE(window.listedNames(), (QStringList{QStringLiteral("ABC"), QStringLiteral("值班")}));
    QCOMPARE(frmCQ::currName, QStringLiteral("值班"));
    QCOMPARE(control<QListWidget>(window, "lstView")->currentItem()->text(), QStringLiteral("值班"));
    // The icon chosen in the dialog is stored in the ICON column.
    QCOMPARE(column(QStringLiteral("SELECT ICON FROM CQ WHERE cqName = '值班'")),
             QStringList{QStringLiteral("3")});
}

void LotToolTest::nameRulesOfAdding_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("warning");
    // Twenty copies of one character that counts as two bytes, so 40 bytes passes and adding 'x'
    // gives 41, which is refused.
    const QString twenty = QString(20, QChar(0x7B7E));
    QTest::newRow("40 bytes") << twenty << QStringList{QStringLiteral("ABC"), twenty} << QString();
    QTest::newRow("41 bytes") << twenty + u'x' << QStringList{QStringLiteral("ABC")}
                              << QStringLiteral("自定义抽签名称最长为40个字节(20个汉字)，请重新输入。");
    QTest::newRow("taken in other case") << QStringLiteral("abc") << QStringList{QStringLiteral("ABC")}
                                         << QStringLiteral("该自定义抽签已经存在，请使用其他名称。");
    // A name of only spaces stores nothing and shows no warning.
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringList{QStringLiteral("ABC")} << QString();
}

void LotToolTest::nameRulesOfAdding() {
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(QString, warning);
    addDraws(QStringLiteral("('ABC', 1, 1)"));
    frmCQ window(m_data->session());
    window.showList();
    InputQueue input;
    input.type(typed, 2);
    window.addCQ(); // a refusal opens the dialog again, which the queue then cancels
    QCOMPARE(column(QStringLiteral("SELECT cqName FROM CQ ORDER BY Sort")), stored);
    QCOMPARE(m_boxes->texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    // After a refusal the reopened dialog proposes the sort the user typed (2), not a fresh
    // suggestion.
    if (!warning.isEmpty())
        QCOMPARE(input.proposals.at(1).sort, 2);
}

void LotToolTest::editReSortsAndOpenActsOnTheHighlightedDraw() {
    addDraws(QStringLiteral("('甲', 1, 1), ('乙', 2, 2), ('丙', 3, 3)"));
    frmCQ window(m_data->session());
    window.showList();
    control<QListWidget>(window, "lstView")->setCurrentRow(2);
    QCOMPARE(frmCQ::currName, QStringLiteral("丙"));
    InputQueue input;
    // Sort 0 moves 丙 before 甲 at 1 and 乙 at 2, and the edited draw stays current.
    input.type(QStringLiteral("丙"), 0, 3);
    window.editCQ();
    QCOMPARE(window.listedNames(),
             (QStringList{QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(frmCQ::currName, QStringLiteral("丙"));

    QString opened;
    whenShown<frmCqValue>(
        [&opened](frmCqValue* values) { opened = control<QLabel>(values, "lblCQ")->text(); });
    // Return on the list opens the value window for the current draw; whenShown reads its label
    // and closes it before keyClick returns.
    QTest::keyClick(control<QListWidget>(window, "lstView"), Qt::Key_Return);
    QCOMPARE(opened, QStringLiteral("丙"));

    // A later opening finds the same draw current.
    frmCQ again(m_data->session());
    again.showList();
    QCOMPARE(control<QListWidget>(again, "lstView")->currentItem()->text(), QStringLiteral("丙"));
}

void LotToolTest::removalMakesTheNextOrLastDrawCurrent() {
    addDraws(QStringLiteral("('甲', 1, 1), ('乙', 2, 1), ('丙', 3, 1)"));
    // One value and one history row for 甲, to check that removing the draw removes them too.
    m_data->db().executeScript(
        QStringLiteral("INSERT INTO cqValue (cqName, cqValue, Sort) VALUES ('甲', 'A', 1);"
                       "INSERT INTO cqHistory (cqName, cqValue) VALUES ('甲', 'A');"));
    frmCQ window(m_data->session());
    window.showList();
    // Cancel at the second question changes nothing.
    m_boxes->queueAnswer(QMessageBox::Ok);
    m_boxes->queueAnswer(QMessageBox::Cancel);
    window.Toolbar1_ButtonClick(DrawCommand::Remove);
    QCOMPARE(window.listedNames().size(), 3);
    QVERIFY(column(QStringLiteral("SELECT Event FROM Log WHERE Event LIKE '删除自定义抽签%'")).isEmpty());

    // No answers are queued now, and the recorder's default lets both questions pass, so the
    // removal goes ahead.
    window.Toolbar1_ButtonClick(DrawCommand::Remove);
    QCOMPARE(window.listedNames(), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(frmCQ::currName, QStringLiteral("乙"));
    // The removed draw's values and history are gone, and the log holds one removal event.
    QVERIFY(column(QStringLiteral("SELECT cqName FROM cqValue UNION ALL SELECT cqName FROM cqHistory"))
                .isEmpty());
    QCOMPARE(column(QStringLiteral("SELECT Event FROM Log WHERE Event LIKE '删除自定义抽签%'")),
             QStringList{QStringLiteral("删除自定义抽签：甲")});

    // Row 1 of 乙, 丙 is the last row; removing it makes the new last row, 乙, current.
    control<QListWidget>(window, "lstView")->setCurrentRow(1);
    window.Toolbar1_ButtonClick(DrawCommand::Remove);
    QCOMPARE(frmCQ::currName, QStringLiteral("乙")); // the last one
    // Removing the only draw left clears currName and disables every command that needs a
    // highlighted draw.
    window.Toolbar1_ButtonClick(DrawCommand::Remove);
    QVERIFY(frmCQ::currName.isEmpty());
    for (DrawCommand command : {DrawCommand::Edit, DrawCommand::Remove, DrawCommand::Open})
        QVERIFY(!window.toolButton(command)->isEnabled());
}

// In the draws and the values alike, the commands act on the highlighted row and
// are enabled only while one is highlighted. After a removal the row that moves
// into the removed one's place becomes current, or the last row.
void LotToolTest::commandsFollowTheHighlightedRow_data() {
    QTest::addColumn<bool>("values");
    QTest::addColumn<QString>("step");
    // For example "remove second" on 甲, 乙, 丙 expects row 2, where 丙 moves up; "remove last" also
    // expects row 2, the new last row.
    QTest::addColumn<int>("highlighted"); // row from 1; 0: none
    for (const bool values : {false, true}) {
        const QByteArray list = values ? "values, " : "draws, ";
        // Opening alone highlights the first row, so the "open" step does nothing more.
        QTest::newRow(list + "open") << values << "open" << 1;
        QTest::newRow(list + "click") << values << "click" << 3;
        QTest::newRow(list + "keyboard move") << values << "key" << 2;
        QTest::newRow(list + "Ctrl-click takes the highlight off") << values << "ctrl-click" << 0;
        QTest::newRow(list + "removal of the second row") << values << "remove second" << 2;
        QTest::newRow(list + "removal of the last row") << values << "remove last" << 2;
    }
}

void LotToolTest::commandsFollowTheHighlightedRow() {
    QFETCH(bool, values);
    QFETCH(QString, step);
    QFETCH(int, highlighted);
    addDraws(QStringLiteral("('甲', 1, 1), ('乙', 2, 1), ('丙', 3, 1)"));
    m_data->db().executeScript(
        QStringLiteral("INSERT INTO cqValue (cqName, cqValue, Sort) VALUES ('甲', 'A', 1), "
                       "('甲', 'B', 2), ('甲', 'C', 3);"
                       "UPDATE Users SET cqShow = 3 WHERE Name = 'admin';"));
    frmCQ draws(m_data->session());
    // Both windows are built for every row, but only the one under test is loaded and shown.
    frmCqValue valueWindow(m_data->session(), QStringLiteral("甲"), 1);
    QAbstractItemView* list = nullptr;
    std::function<QAction*(const QString&)> button;
    QStringList texts;
    if (values) {
        valueWindow.loadWindow();
        valueWindow.show();
        // The value list is reached through its active view, the one the key and click steps act
        // on.
        list = control<LotValueList>(valueWindow, "lstView")->activeView();
        button = [&valueWindow](const QString& key) { return control<QAction>(valueWindow, key); };
    } else {
        draws.showList();
        draws.show();
        list = control<QListWidget>(draws, "lstView");
        button = [&draws](const QString& key) { return control<QAction>(draws, key); };
    }
    if (step == u"click") {
        ListSteps::clickRow(list, 3);
    } else if (step == u"key") {
        // The draw list takes Right to move to the next row, the value view takes Down.
        ListSteps::pressKey(list, values ? Qt::Key_Down : Qt::Key_Right);
    } else if (step == u"ctrl-click") {
        // Ctrl-click on the already highlighted first row takes the highlight off without choosing
        // another.
        ListSteps::clickRow(list, 1, Qt::ControlModifier);
    } else if (step.startsWith(u"remove")) {
        ListSteps::clickRow(list, step == u"remove last" ? 3 : 2);
        // Two OK answers are queued, as many as the draw removal asks for.
        m_boxes->queueAnswer(QMessageBox::Ok);
        m_boxes->queueAnswer(QMessageBox::Ok);
        button(QStringLiteral("Remove"))->trigger();
        QCOMPARE(list->model()->rowCount(), 2);
    }
    // The highlight, the selection count and the enabled state of Edit and Remove must all agree.
    QCOMPARE(ListSteps::highlightedRow(list), highlighted);
    QCOMPARE(list->selectionModel()->selectedRows().size(), highlighted > 0 ? 1 : 0);
    for (const char* key : {"Edit", "Remove"})
        QVERIFY2(button(QString::fromLatin1(key))->isEnabled() == (highlighted > 0), key);
    const QString shown =
        highlighted > 0 ? list->model()->index(highlighted - 1, 0).data().toString() : QString();
    // Editing shows what the command acts on: with a row highlighted, the dialog proposes that
    // row's text; with none, a warning is shown and no dialog opens.
    InputQueue input;
    if (values)
        valueWindow.editCqValue();
    else
        draws.editCQ();
    QCOMPARE(input.proposals.size(), highlighted > 0 ? 1 : 0);
    if (highlighted > 0)
        QCOMPARE(input.proposals.first().text, shown);
    else
        QCOMPARE(m_boxes->texts().last(), values ? QStringLiteral("没有选中任何一个签。")
                                                 : QStringLiteral("没有选中任何一个自定义抽签。"));
}

void LotToolTest::sortNumbersSortAsNumbers() {
    // As text, "10000" would sort before "2000" and "-3"; the expected order -3, 5, 2000, 10000
    // shows a numeric sort.
    addDraws(QStringLiteral("('万', 10000, 1), ('千', 2000, 1), ('负', -3, 1), ('五', 5, 1)"));
    m_data->db().executeScript(
        QStringLiteral("INSERT INTO cqValue (cqName, cqValue, Sort) VALUES ('五', 'B', 10000), "
                       "('五', 'A', 900), ('五', 'C', 20);"));
    frmCQ window(m_data->session());
    window.showList();
    QCOMPARE(window.listedNames(), (QStringList{QStringLiteral("负"), QStringLiteral("五"),
                                                QStringLiteral("千"), QStringLiteral("万")}));
    frmCqValue values(m_data->session(), QStringLiteral("五"), 1);
    values.loadWindow();
    QCOMPARE(control<LotValueList>(values, "lstView")->texts(),
             (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
}

void LotToolTest::renameCarriesValuesAndHistory() {
    addDraws(QStringLiteral("('值班', 1, 1), ('其他', 2, 1)"));
    m_data->db().executeScript(QStringLiteral(
        "INSERT INTO cqValue (cqName, cqValue, Sort) VALUES ('值班', '张三', 1), ('其他', '张三', 1);"
        "INSERT INTO cqHistory (cqName, cqValue, Used) VALUES ('值班', '张三', 1), ('其他', '张三', 0);"));
    frmCQ window(m_data->session());
    window.showList();
    InputQueue input;
    // 其他 is already taken, so the second proposal holds the draw's stored name 值班, not the refused
    // one.
    input.type(QStringLiteral("其他"), 1); // taken: the dialog opens again with the stored values
    input.type(QStringLiteral("夜班"), 1);
    window.editCQ();
    QCOMPARE(input.proposals.at(1).text, QStringLiteral("值班"));
    // Only 值班's rows move to 夜班; 其他's value and history rows keep their name and their ID order.
    QCOMPARE(column(QStringLiteral("SELECT cqName FROM cqValue ORDER BY cqName")),
             (QStringList{QStringLiteral("其他"), QStringLiteral("夜班")}));
    QCOMPARE(column(QStringLiteral("SELECT cqName FROM cqHistory ORDER BY ID")),
             (QStringList{QStringLiteral("夜班"), QStringLiteral("其他")}));
    QCOMPARE(frmCQ::currName, QStringLiteral("夜班"));

    frmCqHistory history(m_data->session(), QStringLiteral("夜班"), 1);
    history.showList();
    QCOMPARE(control<QTreeWidget>(history, "lstView")->topLevelItemCount(), 1);
    QCOMPARE(control<QTreeWidget>(history, "lstView")->topLevelItem(0)->text(0), QStringLiteral("张三"));
    frmCqRand rand(m_data->session(), QStringLiteral("夜班"), {QStringLiteral("张三")});
    // Memory mode is started for the new name, whose one value 张三 was carried over already used,
    // so the draw is over as soon as it loads.
    LotDrawStore::startMemory(m_data->db(), QStringLiteral("夜班"));
    rand.loadWindow();
    QVERIFY(rand.picker().isOver());
}

void LotToolTest::valuesKeepCurrentByKeyAndTheViewPerUser() {
    addDraws(QStringLiteral("('值班', 1, 2)"));
    m_data->db().executeScript(
        QStringLiteral("INSERT INTO cqValue (cqName, cqValue, Sort) VALUES ('值班', 'A', 1), "
                       "('值班', 'B', 2), ('值班', 'C', 3);"));
    {
        frmCqValue window(m_data->session(), QStringLiteral("值班"), 2);
        window.loadWindow();
        QCOMPARE(column(QStringLiteral("SELECT cqShow FROM Users WHERE Name = 'admin'")), QStringList{"3"});
        QCOMPARE(control<LotValueList>(window, "lstView")->currentValue(), QStringLiteral("A"));
        QCOMPARE(window.countText(), QStringLiteral("共3个签"));
        InputQueue input;
        // "b" is refused because "B" is stored; the second answer "d" with sort 0 is stored as "D"
        // and listed first.
        input.type(QStringLiteral("b"), 9); // the same value in another case is taken
        input.type(QStringLiteral("d"), 0);
        window.addCqValue();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("该签已经存在，请使用其他值。")});
        QCOMPARE(control<LotValueList>(window, "lstView")->texts(), (QStringList{"D", "A", "B", "C"}));
        // Adding a value leaves the current value as it was, A, even though the rows below it
        // moved down.
        QCOMPARE(control<LotValueList>(window, "lstView")->currentValue(), QStringLiteral("A"));

        // Choosing a view disables that view's menu entry and keeps the current value by its key,
        // A.
        window.chooseView(QStringLiteral("V2"));
        QVERIFY(!window.viewEntry(QStringLiteral("V2"))->isEnabled());
        QCOMPARE(control<LotValueList>(window, "lstView")->currentValue(), QStringLiteral("A"));
        // Removing A makes B, which took its row, current; the count drops from 4 to 3.
        window.Toolbar1_ButtonClick(ValueCommand::Remove);
        QCOMPARE(control<LotValueList>(window, "lstView")->currentValue(),
                 QStringLiteral("B")); // took A's place
        QCOMPARE(window.countText(), QStringLiteral("共3个签"));
    }
    // A new window for the same draw starts in the view chosen above, with that view's entry
    // disabled again.
    frmCqValue again(m_data->session(), QStringLiteral("值班"), 2);
    again.loadWindow();
    QCOMPARE(control<LotValueList>(again, "lstView")->view(), 1);
    QVERIFY(!again.viewEntry(QStringLiteral("V2"))->isEnabled());
    QVERIFY(again.viewEntry(QStringLiteral("V4"))->isEnabled());
}

void LotToolTest::memoryModeDrawsEachValueOnceUntilSwitchedOff() {
    const QStringList names{"张三", "李四", "王五", "赵六", "钱七"};
    addDraws(QStringLiteral("('值班', 1, 1)"));
    QStringList picks;
    {
        frmCqRand window(m_data->session(), QStringLiteral("值班"), names);
        window.loadWindow();
        QCOMPARE(control<QLabel>(window, "lblInfo")->text(), QStringLiteral("共5个签"));
        // Checking the box starts memory mode and confirms it in a message box.
        control<QCheckBox>(window, "chkSave")->click();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("记忆模式已启动。")});
        for (int round = 0; round < 5; ++round) {
            control<QPushButton>(window, "cmdStart")->click();
            // One timer step is run by hand so the roll shows a value without waiting for the real
            // timer.
            window.Timer1_Timer();
            control<QPushButton>(window, "cmdStop")->click();
            // After Stop the save panel is shown; cmdSave records the pick shown in lblShow.
            QVERIFY(control<QWidget>(window, "picSave")->isVisibleTo(&window));
            picks.append(control<QLabel>(window, "lblShow")->text());
            control<QPushButton>(window, "cmdSave")->click();
        }
        // After five saves of five values nothing is left to draw, so Start is disabled with a
        // message on it.
        QCOMPARE(control<QPushButton>(window, "cmdStart")->text(), QStringLiteral("签已全部抽完"));
        QVERIFY(!control<QPushButton>(window, "cmdStart")->isEnabled());
        QCOMPARE(control<QLabel>(window, "lblInfo")->text(), QStringLiteral("共5个签 已抽取5个"));
    }
    QStringList sorted = picks;
    sorted.sort();
    QStringList expected = names;
    expected.sort();
    // Sorted, the picks equal the names: each value was drawn exactly once.
    QCOMPARE(sorted, expected);
    // Each saved pick is stored as a used history row, in the order it was drawn.
    QCOMPARE(column(QStringLiteral(
                 "SELECT cqValue FROM cqHistory WHERE cqName = '值班' AND Used = 1 ORDER BY ID")),
             picks);

    {
        // Reopened: the picks are restored in saving order and the draw is over.
        frmCqRand window(m_data->session(), QStringLiteral("值班"), names);
        window.loadWindow();
        // The restored result list ends each pick with ", ", the last one included.
        QCOMPARE(control<QLabel>(window, "lblResult")->text(),
                 picks.join(QStringLiteral(", ")) + QStringLiteral(", "));
        QVERIFY(!control<QPushButton>(window, "cmdStart")->isEnabled());

        // Cancel keeps memory mode; OK forgets the remembered picks.
        m_boxes->clear();
        // Unchecking asks first; Cancel leaves the box checked and memory mode on.
        m_boxes->queueAnswer(QMessageBox::Cancel);
        control<QCheckBox>(window, "chkSave")->click();
        QVERIFY(control<QCheckBox>(window, "chkSave")->isChecked());
        QVERIFY(LotDrawStore::saveMode(m_data->db(), QStringLiteral("值班")));
        m_boxes->queueAnswer(QMessageBox::Ok);
        control<QCheckBox>(window, "chkSave")->click();
        QCOMPARE(m_boxes->texts().last(), QStringLiteral("已将抽签模式更改为非记忆模式。"));
        QVERIFY(!LotDrawStore::saveMode(m_data->db(), QStringLiteral("值班")));
    }
    // Switching memory mode off clears the used mark on every row but keeps all five history rows,
    // so a new window can draw again with an empty result.
    QVERIFY(column(QStringLiteral("SELECT ID FROM cqHistory WHERE Used = 1")).isEmpty());
    QCOMPARE(column(QStringLiteral("SELECT ID FROM cqHistory")).size(), 5);
    frmCqRand window(m_data->session(), QStringLiteral("值班"), names);
    window.loadWindow();
    QVERIFY(control<QPushButton>(window, "cmdStart")->isEnabled());
    QVERIFY(control<QLabel>(window, "lblResult")->text().isEmpty());
}

void LotToolTest::withoutMemoryModeReopeningStartsAfresh() {
    addDraws(QStringLiteral("('值班', 1, 1)"));
    {
        frmCqRand window(m_data->session(), QStringLiteral("值班"), {QStringLiteral("甲")});
        window.loadWindow();
        window.cmdStart_Click();
        window.cmdStop_Click();
        // Cancelling after Stop saves nothing, so the only value can still be drawn.
        window.cmdCancel_Click(); // a cancelled pick stays undrawn
        QVERIFY(control<QPushButton>(window, "cmdStart")->isEnabled());
        window.show();
        window.cmdStart_Click();
        // Closing while rolling asks first.
        m_boxes->queueAnswer(QMessageBox::Cancel);
        window.close();
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("正在抽签中，确定要关闭本窗体？")});
        QVERIFY(window.rolling());
        window.cmdStop_Click();
        window.cmdSave_Click();
        QVERIFY(!control<QPushButton>(window, "cmdStart")->isEnabled());
    }
    // The saved pick is stored as not used, with the user's name, because memory mode is off.
    QCOMPARE(column(QStringLiteral("SELECT cqValue || Used || userName FROM cqHistory")),
             QStringList{QStringLiteral("甲0admin")});
    frmCqRand window(m_data->session(), QStringLiteral("值班"), {QStringLiteral("甲")});
    window.loadWindow();
    // Without memory mode the used pick is not restored, so a new window can draw 甲 again.
    QVERIFY(control<QPushButton>(window, "cmdStart")->isEnabled());
}

void LotToolTest::enterPressesTheFocusedButton() {
    addDraws(QStringLiteral("('值班', 1, 1)"));
    frmCqRand window(m_data->session(), QStringLiteral("值班"), {QStringLiteral("甲"), QStringLiteral("乙")});
    window.loadWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    control<QPushButton>(window, "cmdStart")->setFocus();
    // Start, Stop and Save, each by Enter on the button that has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(window.rolling());
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(window, "cmdStop"));
    // The keypad Enter acts like Return.
    QTest::keyClick(control<QPushButton>(window, "cmdStop"), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!window.rolling());
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(window, "cmdSave"));
    QTest::keyClick(control<QPushButton>(window, "cmdSave"), Qt::Key_Return);
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM cqHistory")), QStringList{QStringLiteral("1")});
    // QTRY_COMPARE waits, since the focus returns to Start only after pending events are handled.
    QTRY_COMPARE(QApplication::focusWidget(), control<QPushButton>(window, "cmdStart"));
    // A check box with the focus takes no Enter for a button.
    control<QCheckBox>(window, "chkShow")->setFocus();
    QTest::keyClick(control<QCheckBox>(window, "chkShow"), Qt::Key_Return);
    QVERIFY(!window.rolling());
    window.close();
}

void LotToolTest::historyRemovalBySuperAdministrator() {
    // Three history rows for 值班 and one for 其他, which must survive removals from 值班's list.
    m_data->db().executeScript(QStringLiteral(
        "INSERT INTO cqHistory (ID, cqName, cqValue, theTime, userName) VALUES (1, '值班', 'A', '2026-01-01 "
        "08:00:00', 'admin'), (2, '值班', 'B', '2026-01-02 08:00:00', 'admin'), (3, '值班', 'C', '', "
        "'admin'), (4, "
        "'其他', 'D', '', 'admin');"));
    frmCqHistory window(m_data->session(), QStringLiteral("值班"), 1);
    window.showList();
    QCOMPARE(window.countText(), QStringLiteral("共3条抽签历史记录"));
    QCOMPARE(control<QTreeWidget>(window, "lstView")->topLevelItem(0)->text(0),
             QStringLiteral("C")); // newest first
    // Selects C and A, the first and last of the three rows.
    control<QTreeWidget>(window, "lstView")->topLevelItem(0)->setSelected(true);
    control<QTreeWidget>(window, "lstView")->topLevelItem(2)->setSelected(true);
    m_boxes->queueAnswer(QMessageBox::Cancel);
    window.removeHistory();
    QCOMPARE(column(QStringLiteral("SELECT ID FROM cqHistory")).size(), 4);
    m_boxes->queueAnswer(QMessageBox::Ok);
    // The Delete key runs the same removal; after OK, C and A are gone, B and 其他's D remain.
    QTest::keyClick(control<QTreeWidget>(window, "lstView"), Qt::Key_Delete);
    QCOMPARE(m_boxes->texts().size(), 2);
    QCOMPARE(column(QStringLiteral("SELECT cqValue FROM cqHistory ORDER BY ID")), (QStringList{"B", "D"}));
    QCOMPARE(window.countText(), QStringLiteral("共1条抽签历史记录"));
    // The count follows the removal and nothing stays selected.
    QVERIFY(control<QTreeWidget>(window, "lstView")->selectedItems().isEmpty());
}

void LotToolTest::levelRules_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("changes"); // add, edit, remove draws and values; memory mode
    QTest::addColumn<bool>("removesHistory");
    // Only a senior operator or above may change draws and values, and only a super administrator
    // may remove history.
    QTest::newRow("junior operator") << int(JuniorOperator) << false << false;
    QTest::newRow("senior operator") << int(SeniorOperator) << true << false;
    QTest::newRow("super administrator") << int(SuperAdministrator) << true << true;
}

void LotToolTest::levelRules() {
    QFETCH(int, level);
    QFETCH(bool, changes);
    QFETCH(bool, removesHistory);
    m_data->userLevel = level;
    addDraws(QStringLiteral("('值班', 1, 1)"));
    m_data->db().executeScript(
        QStringLiteral("INSERT INTO cqValue (cqName, cqValue) VALUES ('值班', 'A');"
                       "INSERT INTO cqHistory (cqName, cqValue) VALUES ('值班', 'A');"));
    frmCQ draws(m_data->session());
    draws.showList();
    frmCqValue values(m_data->session(), QStringLiteral("值班"), 1);
    values.loadWindow();
    // The commands that change a draw or its values, in both windows.
    const std::pair<DrawCommand, ValueCommand> changing[] = {{DrawCommand::Add, ValueCommand::Add},
                                                             {DrawCommand::Edit, ValueCommand::Edit},
                                                             {DrawCommand::Remove, ValueCommand::Remove}};
    for (const auto& [draw, value] : changing) {
        QCOMPARE(draws.toolButton(draw)->isEnabled(), changes);
        QCOMPARE(values.toolButton(value)->isEnabled(), changes);
    }
    // Opening a draw, its values and its history stays allowed at every level.
    QVERIFY(draws.toolButton(DrawCommand::Open)->isEnabled());
    QVERIFY(values.toolButton(ValueCommand::CQ)->isEnabled());
    QVERIFY(values.toolButton(ValueCommand::History)->isEnabled());

    // Keys follow the buttons: a refused Ctrl+A opens no dialog.
    InputQueue input;
    // Ctrl+A in either list is the add command, so with the right to change, each opens one
    // dialog.
    QTest::keyClick(control<QListWidget>(draws, "lstView"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control<LotValueList>(values, "lstView")->activeView(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(input.proposals.size(), changes ? 2 : 0);
    if (!changes) {
        // The handlers refuse on their own, whatever calls them, with a row current.
        control<QListWidget>(draws, "lstView")->setCurrentRow(0);
        control<LotValueList>(values, "lstView")
            ->activeView()
            ->setCurrentIndex(control<LotValueList>(values, "lstView")->activeView()->model()->index(0, 0));
        for (const auto& [draw, value] : changing) {
            draws.Toolbar1_ButtonClick(draw);
            values.Toolbar1_ButtonClick(value);
        }
        QCOMPARE(input.proposals.size(), 0);
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(column(QStringLiteral("SELECT cqName FROM CQ")), QStringList{QStringLiteral("值班")});
        QCOMPARE(column(QStringLiteral("SELECT cqValue FROM cqValue")), QStringList{QStringLiteral("A")});
    }

    frmCqRand rand(m_data->session(), QStringLiteral("值班"), {QStringLiteral("A")});
    rand.loadWindow();
    // Switching memory mode on or off is allowed only with the right to change.
    QCOMPARE(control<QCheckBox>(rand, "chkSave")->isEnabled(), changes);
    frmCqHistory history(m_data->session(), QStringLiteral("值班"), 1);
    history.showList();
    QCOMPARE(history.removeButton()->isEnabled(), removesHistory);
    control<QTreeWidget>(history, "lstView")->topLevelItem(0)->setSelected(true);
    m_boxes->queueAnswer(QMessageBox::Ok);
    // With OK queued, Delete removes the selected row only where the level allows removing
    // history.
    QTest::keyClick(control<QTreeWidget>(history, "lstView"), Qt::Key_Delete);
    QCOMPARE(column(QStringLiteral("SELECT ID FROM cqHistory")).size(), removesHistory ? 0 : 1);
}

void LotToolTest::markupValuesShowAsText() {
    const QString markup = QStringLiteral("<B>粗体</B><IMG SRC=X>");
    addDraws(QStringLiteral("('值班', 1, 1)"));
    frmCqRand window(m_data->session(), QStringLiteral("值班"), {markup});
    window.loadWindow();
    control<QPushButton>(window, "cmdStart")->click();
    window.Timer1_Timer();
    control<QPushButton>(window, "cmdStop")->click();
    // Any label that shows the value uses plain text, so its markup is shown as written and not
    // rendered.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().contains(markup))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(control<QLabel>(window, "lblShow")->text(), markup);
}

QTEST_MAIN(LotToolTest)
#include "tst_lottool.moc"
