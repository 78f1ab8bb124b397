// A window opened over another gives the keyboard back, when it closes, to the
// control of its opener that had it: keys then act on what the user sees
// highlighted there, not on the opener's first control (the class tree, the
// filter box), which had the keys before the user moved on.
#include "HistoryFixture.h"
#include "ListView.h"
#include "LogWindows.h"
#include "RecordsWindows.h"
#include "SupplierListView.h"
#include "TestDataFile.h"
#include "frmConfirmSupplier.h"
#include "frmHistorySearch.h"
#include "frmInfo.h"
#include "frmLog.h"
#include "frmLogDetail.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// What the window system takes to move a window or the keyboard; generous, so
// that a busy machine only makes the test slower.
constexpr int kSettleMs = 30000;

QAbstractItemView* mainList(const frmMain* main) {
    return control<SupplierListView>(main, QStringLiteral("lstView"));
}

// The user clicks `control` in its window: the window is active and the control has the keys.
void focus(QWidget* control) {
    control->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(control->window(), kSettleMs));
    control->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), control, kSettleMs);
}

// A key typed where the keyboard is, as the user types it.
void type(Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(focused, "no control has the keyboard");
    QTest::keyClick(focused, key);
}

// `window` stands open in front with the keyboard.
void inFront(const QWidget* window) {
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), window, kSettleMs);
}

} // namespace

class tst_OpenerFocus : public QObject {
    Q_OBJECT

    // A main window in front, class 电脑 clicked in the tree and then supplier
    // row 2 (戴尔电脑) in the list: the tree had the keys before the list.
    static void clickSupplierOfClass(HistoryFixture& f) {
        frmMain* main = f.main.window;
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main, kSettleMs));
        auto* tree = control<QTreeWidget>(main, QStringLiteral("TreeView"));
        focus(tree);
        const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("电脑"), Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        tree->setCurrentItem(found.first());
        QTRY_COMPARE_WITH_TIMEOUT(f.main.listedNames(),
                                  QStringList({QStringLiteral("联想电脑"), QStringLiteral("戴尔电脑")}),
                                  kSettleMs);
        focus(mainList(main));
        mainList(main)->setCurrentIndex(mainList(main)->model()->index(1, 0));
        QTRY_COMPARE_WITH_TIMEOUT(main->currItem, qint64(2), kSettleMs);
    }

    static void addDrawnProject(HistoryFixture& f) {
        f.addProject(QStringLiteral("A1"), QStringLiteral("办公楼维修"));
        f.main.data.db().execute(
            QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, Confirm) VALUES "
                           "('A1', 1, 0, 0), ('A1', 2, 0, 0)"));
    }

    // The history over the main window, its list with the keys on the project.
    static frmHistory* openHistory(HistoryFixture& f) {
        f.main.window->command(frmMain::Command::History)->trigger();
        frmHistory* history = frmHistory::instance();
        inFront(history);
        auto* list = HistoryFixture::list(history);
        focus(list);
        list->setCurrentIndex(list->model()->index(0, 0));
        return history;
    }

    // The history, its confirmation with the keys in its list, and the supplier
    // viewed from there: the editor in front.
    struct OverTheConfirmation {
        frmHistory* history = nullptr;
        frmConfirmSupplier* confirmation = nullptr;
        QPointer<frmInfo> editor;
    };
    static OverTheConfirmation viewSupplierFromTheConfirmation(HistoryFixture& f) {
        addDrawnProject(f);
        clickSupplierOfClass(f);
        OverTheConfirmation windows;
        windows.history = openHistory(f);
        windows.history->m_Confirm_Supplier_Click();
        windows.confirmation = frmConfirmSupplier::instance();
        inFront(windows.confirmation);
        focus(control<ListView>(windows.confirmation, "lstView"));
        windows.confirmation->Toolbar1_ButtonClick(frmConfirmSupplier::ToolCommand::View);
        windows.editor = frmInfo::instance();
        inFront(windows.editor);
        return windows;
    }

private slots:
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerRecordsWindows();
        registerHistoryWindows();
        registerLogWindows();
    }

    void cleanup() {
        delete frmInfo::instance();
        delete frmLog::instance();
    }

    void editorClosedOverTheMainList() {
        HistoryFixture f;
        clickSupplierOfClass(f);
        type(Qt::Key_Return); // views the supplier
        QPointer<frmInfo> editor = frmInfo::instance();
        inFront(editor);
        type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), mainList(f.main.window), kSettleMs);
        // Delete asks about the highlighted supplier, not about the class in the tree.
        f.main.boxes.clear();
        f.main.boxes.queueAnswer(QMessageBox::No);
        type(Qt::Key_Delete);
        QCOMPARE(f.main.boxes.texts(),
                 QStringList(QStringLiteral("删除后不可恢复，确实要删除选中的这些供应商吗？")));
    }

    void historyClosedOverTheMainList() {
        HistoryFixture f;
        f.addProjects(2);
        clickSupplierOfClass(f);
        QPointer<frmHistory> history = openHistory(f);
        type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!history, kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), mainList(f.main.window), kSettleMs);
        QCOMPARE(f.main.window->currItem, qint64(2));
    }

    // The confirmation and the advanced search over the history: both disable or
    // reload the history, which takes the keys from its list.
    void windowsClosedOverTheHistoryList() {
        HistoryFixture f;
        addDrawnProject(f);
        clickSupplierOfClass(f);
        frmHistory* history = openHistory(f);
        auto* list = HistoryFixture::list(history);

        history->m_Confirm_Supplier_Click();
        QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        inFront(confirmation);
        QVERIFY(!history->isEnabled());
        type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation, kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kSettleMs);

        history->command(QStringLiteral("m_SeniorSearch"))->trigger();
        QPointer<frmHistorySearch> search = frmHistorySearch::instance();
        inFront(search);
        search->cmdOk_Click(); // the list is read again meanwhile
        QTRY_COMPARE_WITH_TIMEOUT(HistoryFixture::listed(history), QStringList(QStringLiteral("A1")),
                                  kSettleMs);
        type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!search, kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kSettleMs);
        // Down moves in the list; the filter box keeps its choice.
        const QString filter = control<QComboBox>(history, "comSelect")->currentText();
        type(Qt::Key_Down);
        QCOMPARE(control<QComboBox>(history, "comSelect")->currentText(), filter);
        delete history;
    }

    void editorClosedOverTheConfirmationList() {
        HistoryFixture f;
        const auto [history, confirmation, editor] = viewSupplierFromTheConfirmation(f);
        auto* list = control<ListView>(confirmation, "lstView");
        type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kSettleMs);
        // The main window waits under the history still.
        QVERIFY(!f.main.window->isEnabled());
        delete confirmation;
        delete history;
    }

    // The window system hands the keys to a window waiting under the supplier
    // editor (a late request, a click on it): the editor takes them back, the
    // window the user opened last.
    void keysOnAWindowUnderTheEditorGoBackToIt_data() {
        QTest::addColumn<QString>("waiting");
        QTest::newRow("confirmation, blocked by the editor") << QStringLiteral("frmConfirmSupplier");
        QTest::newRow("history, disabled") << QStringLiteral("frmHistory");
        QTest::newRow("main window, disabled") << QStringLiteral("frmMain");
    }
    void keysOnAWindowUnderTheEditorGoBackToIt() {
        QFETCH(QString, waiting);
        HistoryFixture f;
        const auto [history, confirmation, editor] = viewSupplierFromTheConfirmation(f);
        QWidget* field = QApplication::focusWidget();
        QVERIFY(field && field->window() == editor);

        QWidget* under = nullptr;
        for (QWidget* window : {static_cast<QWidget*>(confirmation), static_cast<QWidget*>(history),
                                static_cast<QWidget*>(f.main.window)})
            if (window->objectName() == waiting)
                under = window;
        QVERIFY(under);
        QSignalSpy handed(qApp, &QGuiApplication::focusWindowChanged);
        under->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!handed.isEmpty(), kSettleMs);
        inFront(editor);
        QCOMPARE(QApplication::focusWidget(), field);
        type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), confirmation, kSettleMs);
        delete confirmation;
        delete history;
    }

    void detailClosedOverTheLogList() {
        HistoryFixture f;
        f.main.data.db().execute(QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES "
                                                "('2024-06-10 08:00:00', 'admin', 1, '登录系统')"));
        clickSupplierOfClass(f);
        f.main.window->openRegistered(frmMain::Window::Log);
        frmLog* log = frmLog::instance();
        inFront(log);
        auto* list = control<RowListView>(log, "lstView");
        focus(list);
        list->setCurrentIndex(list->model()->index(0, 0));
        log->command(QStringLiteral("Detail"))->trigger();
        inFront(log->detailWindow());
        type(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!log->detailWindow()->isVisible(), kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kSettleMs);
    }
};

QTEST_MAIN(tst_OpenerFocus)
#include "tst_openerfocus.moc"
