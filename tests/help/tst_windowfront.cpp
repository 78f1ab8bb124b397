// Under a real window manager (tools/windowcheck.sh starts Xvfb and openbox):
// every window that opens comes to the front and takes the keyboard, as the
// window manager itself reports it (xdotool getactivewindow getwindowname).
// Keys are typed through the X server, so they reach the window that holds the
// focus, as a user's keys do.
#include "../exchange/ImportTemplate.h"
#include "ApplicationSetup.h"
#include "Controls.h"
#include "EveryWindow.h"
#include "FileDialogs.h"
#include "Help.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "RowListView.h"
#include "SelectionColours.h"
#include "SupplierListView.h"
#include "TestDataFile.h"
#include "frmConfirmSupplier.h"
#include "frmCqRand.h"
#include "frmDaily.h"
#include "frmHelp.h"
#include "frmHistory.h"
#include "frmHistorySearch.h"
#include "frmInData.h"
#include "frmInfo.h"
#include "frmLog.h"
#include "frmLogDetail.h"
#include "frmMainSearch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// What the window manager does is seen through xdotool, one process a look: on a
// busy machine that takes several times its usual few hundred milliseconds.
constexpr int kWindowManagerWait = 20000;

// Each run of xdotool or xprop is waited for to its end, however long a busy
// machine takes: stopped early, it would lose the key or the click it sends.
QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The title of the window the window manager holds active.
QString activeWindowName() {
    return xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

void typeKey(const QString& key) {
    xdotool({QStringLiteral("key"), key});
}

// A click through the X server, with the time stamp of a user's click that the
// window manager weighs when the window it opens asks for the keyboard.
void clickWithMouse(const QWidget* widget) {
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// A click through the X server at `point` of `widget`.
void clickWithMouseAt(const QWidget* widget, const QPoint& point) {
    const QPoint at = widget->mapToGlobal(point);
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// A click on row `row` (from 0) of a list or tree.
void clickRow(const QAbstractItemView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    clickWithMouseAt(list->viewport(), list->visualRect(index).center());
}

// Whether the window manager stacks `upper` above `lower`.
bool standsAbove(const QWidget* upper, const QWidget* lower) {
    QProcess process;
    process.start(QStringLiteral("xprop"),
                  {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    process.waitForFinished(-1);
    const QString listed = QString::fromLatin1(process.readAllStandardOutput());
    QList<quint64> order; // bottom first
    for (const QString& part : listed.mid(listed.indexOf(u'#') + 1).split(u',')) {
        bool ok = false;
        const quint64 id = part.trimmed().toULongLong(&ok, 16);
        if (ok)
            order << id;
    }
    const qsizetype up = order.indexOf(quint64(upper->winId()));
    const qsizetype low = order.indexOf(quint64(lower->winId()));
    return up >= 0 && low >= 0 && up > low;
}

// With WINDOWCHECK_SHOTS set to a folder, the whole screen as the window manager
// shows it is kept there for a person to look at.
void keepScreenShot(const QString& name) {
    const QString folder = qEnvironmentVariable("WINDOWCHECK_SHOTS");
    if (folder.isEmpty())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' +
                                                         QString::fromLatin1(QTest::currentTestFunction()) +
                                                         u'_' + name + QStringLiteral(".png"));
}

// The colour that covers most of `area` of `widget` on the screen.
QColor dominantColour(QWidget* widget, const QRect& area) {
    const QPoint at = widget->mapToGlobal(area.topLeft());
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), area.width(), area.height())
                             .toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor(most);
}

bool closeTo(const QColor& drawn, const QColor& colour) {
    // The style may shade its highlight a little.
    return qAbs(drawn.red() - colour.red()) <= 6 && qAbs(drawn.green() - colour.green()) <= 6 &&
           qAbs(drawn.blue() - colour.blue()) <= 6;
}

// How the highlighted row `index` of `view` shows across its width: "strong"
// (the selection where the keys are), "grey" (the selection elsewhere) or else
// the colour's name.
QString highlightDrawn(QAbstractItemView* view, const QModelIndex& index) {
    QRect row = view->visualRect(index);
    row.setLeft(0);
    row.setRight(view->viewport()->width() - 1);
    const QColor drawn = dominantColour(view->viewport(), row);
    if (closeTo(drawn, QApplication::palette().color(QPalette::Active, QPalette::Highlight)))
        return QStringLiteral("strong");
    if (closeTo(drawn, SelectionColours::awayBackground()))
        return QStringLiteral("grey");
    return drawn.name();
}

// The window manager's owner of `window` (WM_TRANSIENT_FOR), 0 for none.
quint64 transientOwner(const QWidget* window) {
    QProcess process;
    process.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                            QStringLiteral("WM_TRANSIENT_FOR")});
    process.waitForFinished(5000);
    const QString said = QString::fromLatin1(process.readAllStandardOutput());
    const qsizetype at = said.indexOf(QStringLiteral("0x"));
    return at < 0 ? 0 : said.mid(at).trimmed().toULongLong(nullptr, 16);
}

// What the window manager lets the user do with `window` (_NET_WM_ALLOWED_ACTIONS).
QString allowedActions(const QWidget* window) {
    QProcess process;
    process.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                            QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    process.waitForFinished(5000);
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The window manager's states of `window` (_NET_WM_STATE).
QString windowStates(const QWidget* window) {
    QProcess process;
    process.start(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
    process.waitForFinished(-1);
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The pointer on `window`'s title bar, beside its buttons, where no window over it
// covers it: where a user's click on its minimise button comes from. A title bar
// wholly covered (a maximised window under another one) gives another uncovered
// point of the window.
void pointAtTitleBar(const QWidget* window, const QList<const QWidget*>& over) {
    const QRect frame = window->frameGeometry();
    const int titleBar = (frame.top() + window->geometry().top()) / 2;
    for (int y = titleBar; y < frame.bottom(); y += y == titleBar ? window->geometry().top() - y + 8 : 16) {
        for (int x = frame.right() - 4; x > frame.left(); x -= 8) {
            const QPoint at(x, y);
            if (std::none_of(over.begin(), over.end(),
                             [&at](const QWidget* upper) { return upper->frameGeometry().contains(at); })) {
                xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
                return;
            }
        }
    }
    QFAIL("no point of the window is uncovered");
}

// Each window's title and whether it is minimised, for a failure's message.
QString minimisedStates(const QList<const QWidget*>& windows) {
    QStringList states;
    for (const QWidget* window : windows)
        states << window->windowTitle() +
                      (window->isMinimized() ? QStringLiteral(": minimised") : QStringLiteral(": shown"));
    return states.join(QStringLiteral("; "));
}

bool allMinimised(const QList<const QWidget*>& windows) {
    return std::all_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isMinimized(); });
}

bool noneMinimised(const QList<const QWidget*>& windows) {
    return std::none_of(windows.begin(), windows.end(),
                        [](const QWidget* window) { return window->isMinimized(); });
}

// The one shown top-level window of type `Window`, or null.
template <typename Window> Window* findTopLevel() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(top); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The menu open over the application, if any.
QMenu* openMenu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

} // namespace

class tst_WindowFront : public QObject {
    Q_OBJECT

    MainWindowFixture* m_fixture = nullptr;

    frmMain* main() const { return m_fixture->window; }

    // F1 typed into the active window `over` opens the help page in front of it,
    // with the keyboard: Esc typed next closes the page.
    static void helpComesToTheFront(const QWidget* over) {
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), over->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("F1"));
        QTRY_VERIFY_WITH_TIMEOUT(frmHelp::instance() && frmHelp::instance()->isVisible(), kWindowManagerWait);
        QPointer<frmHelp> help = frmHelp::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), help->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(help, over), kWindowManagerWait);
        keepScreenShot(over->objectName() + QStringLiteral("_help"));
        QCOMPARE(help->parentWidget(), over);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!help || !help->isVisible(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), over->windowTitle(), kWindowManagerWait);
    }

    // Opens a modal window with `command` and runs `check` on it while it is open.
    void whileModal(frmMain::Command command, const std::function<void(QWidget*)>& check) {
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() != nullptr, kWindowManagerWait);
                check(QApplication::activeModalWidget());
                checked = !QTest::currentTestFailed();
            }();
            // Closed whatever the check found, so the test goes on.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        main()->command(command)->trigger();
        QVERIFY2(checked, qPrintable(MainCommands::objectName(command)));
    }

    // The windows the user opened over the main window, while they are open.
    QPointer<frmHistory> m_history;
    QPointer<frmConfirmSupplier> m_confirmation;
    QPointer<frmLog> m_log;

    // The user's steps into the history: Ctrl+H, a click on its first project.
    void openHistoryAndClickProject() {
        for (const char* number : {"A1", "A2"}) {
            m_fixture->data.db().execute(
                QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, "
                               "userName, rndTime) VALUES (?, '办公楼维修', 0, '会议室', '', "
                               "'admin', '2024-01-01 08:00:00')"),
                {QString::fromLatin1(number)});
            m_fixture->data.db().execute(
                QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, Confirm) VALUES "
                               "(?, 1, 0, 0), (?, 2, 0, 0)"),
                {QString::fromLatin1(number), QString::fromLatin1(number)});
        }
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("ctrl+h"));
        QTRY_VERIFY_WITH_TIMEOUT(frmHistory::instance(), kWindowManagerWait);
        m_history = frmHistory::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), m_history->windowTitle(), kWindowManagerWait);
        auto* list = control<RowListView>(m_history, "lstView");
        clickRow(list, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
    }

    // Ctrl+E over the history's project opens its confirmation in front, its list with the keys.
    void openConfirmation() {
        typeKey(QStringLiteral("ctrl+e"));
        QTRY_VERIFY_WITH_TIMEOUT(frmConfirmSupplier::instance(), kWindowManagerWait);
        m_confirmation = frmConfirmSupplier::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), m_confirmation->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(m_confirmation, m_history), kWindowManagerWait);
        auto* list = control<ListView>(m_confirmation, "lstView");
        clickRow(list, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
    }

    // A point of the main window's client area that no window over it covers.
    QPoint uncoveredPointOfMain(const QList<const QWidget*>& over) const {
        const QRect client = main()->rect().adjusted(8, 8, -8, -8);
        for (const QPoint& candidate :
             {client.bottomLeft(), client.bottomRight(), client.topLeft(), client.topRight(),
              QPoint(client.left(), client.center().y()), QPoint(client.right(), client.center().y())}) {
            const QPoint global = main()->mapToGlobal(candidate);
            if (std::none_of(over.begin(), over.end(), [&global](const QWidget* window) {
                    return window->frameGeometry().contains(global);
                }))
                return candidate;
        }
        return {};
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != u"xcb" ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs an X server with a window manager and xdotool (tools/windowcheck.sh)");
        // As the program sets itself up: Qt's Chinese texts, the highlight that follows the keys.
        setUpApplication(*qApp);
        EveryWindow::registerAll();
        Help::setViewer(&frmHelp::open);
        Help::installF1Handler();
    }

    void init() {
        m_fixture = new MainWindowFixture(SuperAdministrator, false);
        m_fixture->data.db().execute(QStringLiteral("UPDATE Users SET showDaily = 0"));
        m_fixture->window = new frmMain(m_fixture->data.session());
        m_fixture->window->loadWindow(nullptr);
        m_fixture->window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main(), kWindowManagerWait));
    }
    void cleanup() {
        delete m_fixture;
        m_fixture = nullptr;
    }

    void tipOfTheDayAtLogin() {
        // A login with the tip asked for: the tip stands above the maximized main window.
        delete m_fixture;
        m_fixture = new MainWindowFixture(SuperAdministrator, false);
        m_fixture->data.db().execute(QStringLiteral("UPDATE Users SET showDaily = 1"));
        m_fixture->window = new frmMain(m_fixture->data.session());
        m_fixture->window->loadWindow(nullptr);
        m_fixture->window->showMaximized();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("日有所进"), kWindowManagerWait);
        keepScreenShot(QStringLiteral("tip"));
        // Its keys work at once, and closing it gives the keys back to the main window.
        typeKey(QStringLiteral("Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), main(), kWindowManagerWait);
    }

    void helpFromTheMainWindow() { helpComesToTheFront(main()); }

    void helpFromTheDrawWindow() { whileModal(frmMain::Command::Rnd1, &helpComesToTheFront); }

    void helpFromTheSettingsWindow() { whileModal(frmMain::Command::Set, &helpComesToTheFront); }

    void helpFromTheLotTool() { whileModal(frmMain::Command::CQ, &helpComesToTheFront); }

    void helpFromTheImportWizard() {
        whileModal(frmMain::Command::InData, [](QWidget* wizard) {
            helpComesToTheFront(wizard);
            // Its own help button does the same.
            clickWithMouse(control<QPushButton>(wizard, QStringLiteral("cmdHelp")));
            QTRY_VERIFY_WITH_TIMEOUT(frmHelp::instance() && frmHelp::instance()->isVisible(),
                                     kWindowManagerWait);
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), frmHelp::instance()->windowTitle(),
                                      kWindowManagerWait);
            frmHelp::instance()->close();
        });
    }

    void confirmationOpensWithTheKeysOnItsList() {
        // Ctrl+E over the history's project: the list holds the keys at its highlighted
        // first row, so Space ticks that row alone.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        typeKey(QStringLiteral("ctrl+e"));
        QTRY_VERIFY_WITH_TIMEOUT(frmConfirmSupplier::instance(), kWindowManagerWait);
        const QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        auto* list = control<ListView>(confirmation, "lstView");
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        typeKey(QStringLiteral("space"));
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItem(0)->checkState(0), Qt::Checked, kWindowManagerWait);
        QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QVERIFY(!control<QCheckBox>(confirmation, "chkAll")->isChecked());
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        history->close();
    }

    void onlyTheViewWithTheKeysShowsAStrongHighlight() {
        // A class clicked in the tree: its row is strong, the list's first row grey.
        auto* tree = control<QTreeWidget>(main(), QStringLiteral("TreeView"));
        auto* list = control<SupplierListView>(main(), QStringLiteral("lstView"));
        const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("电脑"), Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        tree->scrollToItem(found.first());
        QTRY_VERIFY(tree->visualItemRect(found.first()).isValid());
        clickWithMouseAt(tree->viewport(), tree->visualItemRect(found.first()).center());
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->listedNames().size(), 2, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), tree, kWindowManagerWait);
        const QModelIndex classRow = tree->indexFromItem(found.first());
        QTRY_VERIFY_WITH_TIMEOUT(!list->selectionModel()->selectedRows().isEmpty(), kWindowManagerWait);
        const QModelIndex supplierRow = list->selectionModel()->selectedRows().first();
        const QString strong = QStringLiteral("strong");
        const QString grey = QStringLiteral("grey");
        QTRY_COMPARE_WITH_TIMEOUT(highlightDrawn(tree, classRow), strong, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(highlightDrawn(list, supplierRow), grey, kWindowManagerWait);

        // The advanced search opened and closed: the keys are back in the tree, which
        // still shows the strong highlight, and Delete asks about the class.
        typeKey(QStringLiteral("ctrl+f"));
        QTRY_VERIFY_WITH_TIMEOUT(frmMainSearch::instance(), kWindowManagerWait);
        const QPointer<frmMainSearch> search = frmMainSearch::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), search->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!search || !search->isVisible(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), tree, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(highlightDrawn(tree, classRow), strong, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(highlightDrawn(list, supplierRow), grey, kWindowManagerWait);
        keepScreenShot(QStringLiteral("keys_on_tree"));
        m_fixture->boxes.clear();
        m_fixture->boxes.queueAnswer(QMessageBox::No);
        typeKey(QStringLiteral("Delete"));
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->boxes.texts().size(), 1, kWindowManagerWait);
        QVERIFY2(m_fixture->boxes.texts().first().startsWith(QStringLiteral("此操作会将该类『电脑』")),
                 qPrintable(m_fixture->boxes.texts().first()));

        // A click on the supplier: the strong highlight moves with the keys.
        clickRow(list, supplierRow.row());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(highlightDrawn(list, supplierRow), strong, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(highlightDrawn(tree, classRow), grey, kWindowManagerWait);
        keepScreenShot(QStringLiteral("keys_on_list"));
    }

    void escapeFromAMenuGivesTheKeysBack() {
        // Alt+V opens the view menu over the list that has the keys; one Esc closes it
        // and F2 acts on the list again.
        auto* list = control<SupplierListView>(main(), QStringLiteral("lstView"));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        clickRow(list, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        typeKey(QStringLiteral("alt+v"));
        QTRY_VERIFY_WITH_TIMEOUT(openMenu(), kWindowManagerWait);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!openMenu(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        typeKey(QStringLiteral("F2"));
        QTRY_VERIFY_WITH_TIMEOUT(frmInfo::instance(), kWindowManagerWait);
        QPointer<frmInfo> editor = frmInfo::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), editor->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kWindowManagerWait);

        // The history window alike: after Alt+V and Esc, Down moves in its list.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        auto* projects = control<RowListView>(history, "lstView");
        typeKey(QStringLiteral("alt+v"));
        QTRY_VERIFY_WITH_TIMEOUT(openMenu(), kWindowManagerWait);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!openMenu(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), projects, kWindowManagerWait);
        const qint64 before = history->currItem;
        typeKey(QStringLiteral("Down"));
        QTRY_COMPARE_WITH_TIMEOUT(history->currItem, before + 1, kWindowManagerWait);
        history->close();
    }

    void enterFinishesASuccessfulImport() {
        // 下步 (Alt+N) pressed on a filled template: the keys stay on it, now 完成, and Enter finishes.
        QTemporaryDir folder;
        const QString filled =
            fillTemplate(folder.path(), {QStringLiteral("供应商名称=新供应商|大类=办公用品")});
        FileDialogs::setHandler([filled](const FileDialogs::Request&) { return filled; });
        whileModal(frmMain::Command::InData, [](QWidget* wizard) {
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), wizard->windowTitle(), kWindowManagerWait);
            auto* next = control<QPushButton>(wizard, QStringLiteral("cmdNext"));
            typeKey(QStringLiteral("alt+n"));
            QTRY_VERIFY_WITH_TIMEOUT(control<QWidget>(wizard, QStringLiteral("fme(2)"))->isVisible(),
                                     kWindowManagerWait);
            control<QToolButton>(wizard, QStringLiteral("cmdInPath"))->click();
            typeKey(QStringLiteral("alt+n"));
            QTRY_COMPARE_WITH_TIMEOUT(next->text(), QStringLiteral("完成(&F)"), kWindowManagerWait);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), next, kWindowManagerWait);
            const QPointer<QWidget> open = wizard;
            typeKey(QStringLiteral("Return"));
            QTRY_VERIFY_WITH_TIMEOUT(!open || !open->isVisible(), kWindowManagerWait);
        });
        FileDialogs::setHandler({});
        QCOMPARE(m_fixture->data.db()
                     .query(QStringLiteral("SELECT count(*) AS n FROM Supplier WHERE Name = '新供应商'"))
                     .integer(0, "n"),
                 qint64(1));
    }

    void enterStartsTheLotDraw() {
        // The draw screen opens with the keys on its start command: Enter rolls, Enter
        // stops, and Alt+X (its close button) closes it.
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<frmCqRand*>(QApplication::activeModalWidget()),
                                         kWindowManagerWait);
                const QPointer<frmCqRand> draw = qobject_cast<frmCqRand*>(QApplication::activeModalWidget());
                QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), draw->windowTitle(), kWindowManagerWait);
                QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                                          control<QPushButton>(draw, QStringLiteral("cmdStart")),
                                          kWindowManagerWait);
                typeKey(QStringLiteral("Return"));
                QTRY_VERIFY_WITH_TIMEOUT(draw->rolling(), kWindowManagerWait);
                typeKey(QStringLiteral("Return"));
                QTRY_VERIFY_WITH_TIMEOUT(!draw->rolling(), kWindowManagerWait);
                typeKey(QStringLiteral("alt+x"));
                QTRY_VERIFY_WITH_TIMEOUT(!draw || !draw->isVisible(), kWindowManagerWait);
                checked = !QTest::currentTestFailed();
            }();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        frmCqRand::showModalOver(main(), m_fixture->data.session(), QStringLiteral("年终抽奖"),
                                 {QStringLiteral("一等奖"), QStringLiteral("二等奖")}, QIcon());
        QVERIFY(checked);
    }

    void ownedWindowsStandOverTheirOwners() {
        // The history and its confirmation are the window manager's transients of their
        // owners: a click on the main window leaves the stack as it was.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        QCOMPARE(transientOwner(history), quint64(main()->winId()));
        typeKey(QStringLiteral("ctrl+e"));
        QTRY_VERIFY_WITH_TIMEOUT(frmConfirmSupplier::instance(), kWindowManagerWait);
        const QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        QCOMPARE(transientOwner(confirmation), quint64(history->winId()));
        const QPoint uncovered = uncoveredPointOfMain({history, confirmation});
        QVERIFY2(!uncovered.isNull(), "no part of the main window is in sight");
        clickWithMouseAt(main(), uncovered);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(history, main()), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(confirmation, history), kWindowManagerWait);
        confirmation->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        history->close();
    }

    void confirmationStaysOverTheHistory() {
        // A click on the grey main window under the history and its confirmation
        // brings the whole stack forward, the keys in the confirmation's list.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        openConfirmation();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        const QPointer<frmConfirmSupplier> confirmation = m_confirmation;
        const QPoint uncovered = uncoveredPointOfMain({history, confirmation});
        QVERIFY2(!uncovered.isNull(), "no part of the main window is in sight");
        clickWithMouseAt(main(), uncovered);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(history, main()), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(confirmation, history), kWindowManagerWait);
        keepScreenShot(QStringLiteral("after_click"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), control<ListView>(confirmation, "lstView"),
                                  kWindowManagerWait);
        // Its keys work: Esc closes it.
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        history->close();
    }

    void deleteAfterTheEditorAsksAboutTheSupplier() {
        // Class 电脑 clicked in the tree, supplier row 2 in the list, Enter views
        // it and Esc closes the view: the list has the keys again.
        auto* tree = control<QTreeWidget>(main(), QStringLiteral("TreeView"));
        const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("电脑"), Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        tree->scrollToItem(found.first()); // its big class opened
        QTRY_VERIFY_WITH_TIMEOUT(tree->visualItemRect(found.first()).isValid(), kWindowManagerWait);
        clickWithMouseAt(tree->viewport(), tree->visualItemRect(found.first()).center());
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->listedNames(),
                                  QStringList({QStringLiteral("联想电脑"), QStringLiteral("戴尔电脑")}),
                                  kWindowManagerWait);
        auto* list = control<SupplierListView>(main(), QStringLiteral("lstView"));
        clickRow(list, 1);
        QTRY_COMPARE_WITH_TIMEOUT(main()->currItem, qint64(2), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        typeKey(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(frmInfo::instance(), kWindowManagerWait);
        QPointer<frmInfo> editor = frmInfo::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), editor->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        // Delete asks about the highlighted supplier, not about the class.
        m_fixture->boxes.clear();
        m_fixture->boxes.queueAnswer(QMessageBox::No);
        typeKey(QStringLiteral("Delete"));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_fixture->boxes.texts(),
            QStringList(QStringLiteral("删除后不可恢复，确实要删除选中的这些供应商吗？")),
            kWindowManagerWait);
    }

    void downAfterWindowsOverTheHistoryMovesInItsList() {
        // The confirmation, then the advanced search, closed over the history:
        // its list has the keys, and Down leaves the filter box as it was.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        auto* list = control<RowListView>(history, "lstView");
        auto* filter = control<QComboBox>(history, "comSelect");
        const QString shownFilter = filter->currentText();
        openConfirmation();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmConfirmSupplier> confirmation = m_confirmation;
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);

        typeKey(QStringLiteral("ctrl+f"));
        QTRY_VERIFY_WITH_TIMEOUT(frmHistorySearch::instance(), kWindowManagerWait);
        QPointer<frmHistorySearch> search = frmHistorySearch::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), search->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("Return")); // searches; the history reads its list again
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 2, kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(history->isEnabled(), kWindowManagerWait);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!search, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        const qint64 before = history->currItem;
        typeKey(QStringLiteral("Down"));
        QTRY_COMPARE_WITH_TIMEOUT(history->currItem, before + 1, kWindowManagerWait);
        QCOMPARE(filter->currentText(), shownFilter);
        history->close();
    }

    void editorFromTheConfirmationTakesTheKeys() {
        // A click on the confirmation's row, then on its 查看 button: the supplier's
        // editor is in front, its first field with the keys; Esc typed next closes
        // it and the confirmation's list has the keys again.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        openConfirmation();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        const QPointer<frmConfirmSupplier> confirmation = m_confirmation;
        auto* bar = control<QToolBar>(confirmation, "Toolbar1");
        const QList<QAction*> actions = bar->actions();
        const auto view = std::find_if(actions.begin(), actions.end(),
                                       [](const QAction* action) { return action->objectName() == u"View"; });
        QVERIFY(view != actions.end());
        QTRY_VERIFY_WITH_TIMEOUT((*view)->isEnabled(), kWindowManagerWait);
        clickWithMouse(bar->widgetForAction(*view));
        QTRY_VERIFY_WITH_TIMEOUT(frmInfo::instance(), kWindowManagerWait);
        QPointer<frmInfo> editor = frmInfo::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), editor->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(editor, confirmation), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), control<QLineEdit>(editor, "txtName"),
                                  kWindowManagerWait);
        keepScreenShot(QStringLiteral("editor"));
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), control<ListView>(confirmation, "lstView"),
                                  kWindowManagerWait);
        confirmation->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        history->close();
    }

    void historyConfirmationAndEditor() {
        // The history window over the disabled main window, the confirmation over the
        // history window, the supplier shown from it: each in front, each with its help.
        EveryWindow::addDrawnProject(m_fixture->data.db());
        main()->command(frmMain::Command::History)->trigger();
        QPointer<frmHistory> history = frmHistory::instance();
        QVERIFY(history);
        helpComesToTheFront(history);
        // The main window waiting behind it, given the keys by the window manager
        // (as a click on it does), passes them on to the history window.
        xdotool({QStringLiteral("windowactivate"), QString::number(main()->winId())});
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);

        history->m_Confirm_Supplier_Click();
        QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        QVERIFY(confirmation);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(confirmation, history), kWindowManagerWait);
        helpComesToTheFront(confirmation);

        confirmation->Toolbar1_ButtonClick(frmConfirmSupplier::ToolCommand::View);
        QPointer<frmInfo> editor = frmInfo::instance();
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), editor->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(editor, confirmation), kWindowManagerWait);
        keepScreenShot(QStringLiteral("editor"));
        // Esc typed into it closes it and the keys go back to the confirmation.
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        confirmation->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        history->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
    }

    void addingTypesIntoTheName() {
        // Ctrl+N: the new supplier's name takes what is typed at once.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("ctrl+n"));
        QTRY_VERIFY_WITH_TIMEOUT(frmInfo::instance(), kWindowManagerWait);
        const QPointer<frmInfo> editor = frmInfo::instance();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), editor->windowTitle(), kWindowManagerWait);
        auto* name = control<QLineEdit>(editor, "txtName");
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), name, kWindowManagerWait);
        xdotool({QStringLiteral("type"), QStringLiteral("abc")});
        QTRY_COMPARE_WITH_TIMEOUT(name->text(), QStringLiteral("abc"), kWindowManagerWait);
        m_fixture->boxes.queueAnswer(QMessageBox::No);
        typeKey(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor, kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
    }

    void aFailedImportKeepsTheKeysOnItsProblems() {
        // 下步 (Alt+N) on a workbook with a wrong class: the import disables 下步, and the
        // keys go to the problem list; Alt+P goes back to choose another file.
        QTemporaryDir folder;
        const QString bad = fillTemplate(folder.path(), {QStringLiteral("供应商名称=新供应商|大类=家具")});
        FileDialogs::setHandler([bad](const FileDialogs::Request&) { return bad; });
        whileModal(frmMain::Command::InData, [](QWidget* wizard) {
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), wizard->windowTitle(), kWindowManagerWait);
            typeKey(QStringLiteral("alt+n"));
            QTRY_VERIFY_WITH_TIMEOUT(control<QWidget>(wizard, QStringLiteral("fme(2)"))->isVisible(),
                                     kWindowManagerWait);
            control<QToolButton>(wizard, QStringLiteral("cmdInPath"))->click();
            auto* next = control<QPushButton>(wizard, QStringLiteral("cmdNext"));
            next->setFocus();
            typeKey(QStringLiteral("alt+n"));
            auto* problems = control<QWidget>(wizard, QStringLiteral("txtProblems"));
            QTRY_VERIFY_WITH_TIMEOUT(problems->isVisible(), kWindowManagerWait);
            QVERIFY(!next->isEnabled());
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), problems, kWindowManagerWait);
            keepScreenShot(QStringLiteral("import_failed"));
            typeKey(QStringLiteral("alt+p"));
            QTRY_VERIFY_WITH_TIMEOUT(control<QWidget>(wizard, QStringLiteral("fme(2)"))->isVisible(),
                                     kWindowManagerWait);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() &&
                                         QApplication::focusWidget()->isEnabled() &&
                                         QApplication::focusWidget()->isVisible(),
                                     kWindowManagerWait);
        });
        FileDialogs::setHandler({});
    }

    void minimisingTheHistoryTakesItsGroupAlong() {
        // Minimising the history takes the main window along; bringing the main window
        // back brings the history back over it, with the keys.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        QVERIFY(allowedActions(history).contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")));
        xdotool({QStringLiteral("windowminimize"), QString::number(history->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(history->isMinimized(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(main()->isMinimized(), kWindowManagerWait);
        xdotool({QStringLiteral("windowactivate"), QString::number(main()->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(!main()->isMinimized() && !history->isMinimized(), kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(history, main()), kWindowManagerWait);
        auto* projects = control<RowListView>(history, "lstView");
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), projects, kWindowManagerWait);
        const qint64 before = history->currItem;
        typeKey(QStringLiteral("Down"));
        QTRY_COMPARE_WITH_TIMEOUT(history->currItem, before + 1, kWindowManagerWait);

        history->close();
    }

    // Minimise the group from `minimised` (its title bar's button, the pointer on
    // it), then bring it back from `restored`: every window goes and comes back,
    // the keys in `top`. `group` lists the windows lowest first.
    void minimiseAndRestore(const QWidget* minimised, const QWidget* restored, const QWidget* top,
                            const QList<const QWidget*>& group) {
        // The windows standing over it (the group lists them lowest first); the main window covers none.
        QList<const QWidget*> over;
        for (qsizetype at = group.indexOf(minimised) + 1; at < group.size(); ++at) {
            if (group.at(at) != main())
                over << group.at(at);
        }
        pointAtTitleBar(minimised, over);
        if (QTest::currentTestFailed())
            return;
        xdotool({QStringLiteral("windowminimize"), QString::number(minimised->winId())});
        QTRY_VERIFY2_WITH_TIMEOUT(allMinimised(group), qPrintable(minimisedStates(group)),
                                  kWindowManagerWait);
        xdotool({QStringLiteral("windowactivate"), QString::number(restored->winId())});
        QTRY_VERIFY2_WITH_TIMEOUT(noneMinimised(group), qPrintable(minimisedStates(group)),
                                  kWindowManagerWait);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), top->windowTitle(), kWindowManagerWait);
    }

    // A click on `window`'s title bar, then at once its minimise button: the window
    // manager gives the keys to the clicked window, which passes them on when it
    // waits for another one, while the window manager already minimises the group.
    void clickTitleBarAndMinimise(const QWidget* window) {
        const QRect frame = window->frameGeometry();
        const int titleBar = (frame.top() + window->geometry().top()) / 2;
        xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(titleBar),
                 QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("windowminimize"),
                 QString::number(window->winId())});
    }

    void theHistoryMinimisesWithItsConfirmationOpen() {
        // The history waits behind its confirmation, which holds the keys; minimising
        // any of the three (the confirmation has no minimise button of its own, but
        // openbox offers one) takes all three along, and they come back together.
        openHistoryAndClickProject();
        if (QTest::currentTestFailed())
            return;
        openConfirmation();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmHistory> history = m_history;
        const QPointer<frmConfirmSupplier> confirmation = m_confirmation;
        const QList<const QWidget*> group{main(), history, confirmation};
        minimiseAndRestore(history, main(), confirmation, group);
        minimiseAndRestore(main(), history, confirmation, group);
        minimiseAndRestore(confirmation, main(), confirmation, group);

        // A quick click: the keys passed on from the clicked waiting window reach the
        // window manager after it minimised the group, which stays down all the same.
        for (const QWidget* clicked : QList<const QWidget*>{history, main(), confirmation}) {
            clickTitleBarAndMinimise(clicked);
            QTRY_VERIFY2_WITH_TIMEOUT(allMinimised(group), qPrintable(minimisedStates(group)),
                                      kWindowManagerWait);
            // Whatever the window manager still had to answer has come back by now on
            // a quiet machine; a busy one can only make this check miss a fault.
            QTest::qWait(1000);
            QVERIFY2(allMinimised(group),
                     qPrintable(clicked->windowTitle() + QStringLiteral(": ") + minimisedStates(group)));
            xdotool({QStringLiteral("windowactivate"), QString::number(main()->winId())});
            QTRY_VERIFY2_WITH_TIMEOUT(noneMinimised(group), qPrintable(minimisedStates(group)),
                                      kWindowManagerWait);
            QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), confirmation->windowTitle(), kWindowManagerWait);
        }
        auto* list = control<ListView>(confirmation, "lstView");
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        confirmation->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), history->windowTitle(), kWindowManagerWait);
        history->close();
    }

    // Ctrl+G, a click on the log's first entry, then its detail: the detail window
    // stands over the log.
    void openLogWithDetail() {
        m_fixture->data.db().execute(QStringLiteral(
            "INSERT INTO Log (userName, theTime, Event, theType) VALUES ('admin', '2024-01-01 08:00:00', "
            "'登录', 1), ('admin', '2024-01-01 09:00:00', '退出', 1)"));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), main()->windowTitle(), kWindowManagerWait);
        typeKey(QStringLiteral("ctrl+g"));
        QTRY_VERIFY_WITH_TIMEOUT(findTopLevel<frmLog>(), kWindowManagerWait);
        m_log = findTopLevel<frmLog>();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), m_log->windowTitle(), kWindowManagerWait);
        auto* list = control<RowListView>(m_log, "lstView");
        clickRow(list, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), list, kWindowManagerWait);
        m_log->lstView_DblClick();
        QTRY_VERIFY_WITH_TIMEOUT(m_log->detailWindow() && m_log->detailWindow()->isVisible(),
                                 kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(standsAbove(m_log->detailWindow(), m_log), kWindowManagerWait);
    }

    void theLogsDetailStaysOutOfTheTaskBar() {
        // Owned by the log, whose entry stands for it.
        openLogWithDetail();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmLog> log = m_log;
        const QPointer<QWidget> detail = log->detailWindow();
        QVERIFY(windowStates(detail).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
        detail->close();
        log->close();
    }

    void theLogMinimisesWithItsDetailOpen() {
        // The log minimised with its detail open takes all three windows along, and
        // one restore brings them back, the detail in front; the main window likewise.
        openLogWithDetail();
        if (QTest::currentTestFailed())
            return;
        const QPointer<frmLog> log = m_log;
        const QPointer<QWidget> detail = log->detailWindow();
        const QList<const QWidget*> group{main(), log, detail};
        minimiseAndRestore(log, main(), detail, group);
        minimiseAndRestore(main(), log, detail, group);

        QVERIFY(windowStates(detail).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
        detail->close();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), log->windowTitle(), kWindowManagerWait);
        log->close();
    }
};

QTEST_MAIN(tst_WindowFront)
#include "tst_windowfront.moc"
