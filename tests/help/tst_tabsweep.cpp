// Tab through every window: each press moves the keys to another control (no
// box keeps Tab for itself, no date box steps through its parts), the round
// comes back to where it started, and every enabled button in sight is reached
// on the way. Buttons of a main window's toolbar are its menus' commands and
// are left out, as are a tab bar's scroll arrows and a calendar's own buttons;
// of a group of exclusive radio buttons, Tab reaches the checked one.
#include "ApplicationSetup.h"
#include "Controls.h"
#include "EmailAddressList.h"
#include "EveryWindow.h"
#include "MainWindowFixture.h"
#include "TestDataFile.h"
#include "frmConfirmSupplier.h"
#include "frmEmailAddress.h"
#include "frmHistory.h"
#include "frmHistoryMemo.h"
#include "frmLog.h"
#include "frmResult.h"
#include "frmSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>

namespace {

QString describe(const QWidget* control) {
    if (!control)
        return QStringLiteral("(none)");
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return QString::fromLatin1(control->metaObject()->className()) + u' ' + control->objectName() +
           (button ? u' ' + button->text() : QString());
}

bool insideA(const QWidget* control, const QWidget* window, const std::function<bool(const QWidget*)>& kind) {
    for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (kind(up))
            return true;
    }
    return false;
}

// The buttons Tab must reach: enabled, in sight, the window's own.
QList<QAbstractButton*> buttonsToReach(QWidget* window) {
    QList<QAbstractButton*> buttons;
    const bool mainWindow = qobject_cast<QMainWindow*>(window) != nullptr;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || !button->isVisible() || !button->isEnabled())
            continue;
        if (qobject_cast<QRadioButton*>(button) && button->autoExclusive() && !button->isChecked())
            continue;
        if (insideA(button, window, [](const QWidget* up) { return qobject_cast<const QTabBar*>(up); }) ||
            insideA(button, window,
                    [](const QWidget* up) { return qobject_cast<const QCalendarWidget*>(up); }))
            continue;
        if (mainWindow &&
            insideA(button, window, [](const QWidget* up) { return qobject_cast<const QToolBar*>(up); }))
            continue;
        if (button->objectName() == u"qt_toolbar_ext_button")
            continue;
        buttons << button;
    }
    return buttons;
}

// Whether a control other than `control` in `window` takes the keys by Tab.
bool otherTabStop(QWidget* window, QWidget* control) {
    for (QWidget* next = control->nextInFocusChain(); next && next != control;
         next = next->nextInFocusChain()) {
        if (next != window && next->window() == window && (next->focusPolicy() & Qt::TabFocus) &&
            next->isVisible() && next->isEnabled())
            return true;
    }
    return false;
}

// Tabs once round `window` from the control with the keys; the controls met on the way.
QList<QWidget*> tabRound(QWidget* window, const QString& name) {
    QList<QWidget*> met;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window) {
        QTest::keyClick(window, Qt::Key_Tab);
        start = QApplication::focusWidget();
    }
    if (!start || start->window() != window) {
        QTest::qFail(qPrintable(name + QStringLiteral(": no control takes the keys; active: ") +
                                describe(QApplication::activeWindow()) + u' ' +
                                describe(QApplication::focusWidget())),
                     __FILE__, __LINE__);
        return met;
    }
    met << start;
    for (int press = 0; press < 200; ++press) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // Alone in its window, a control has the keys back at once: the round is over.
        if (now == before && now == start && !otherTabStop(window, now))
            return met;
        if (!now || now == before || now->window() != window) {
            QTest::qFail(
                qPrintable(
                    QStringLiteral("%1: Tab on %2 went to %3").arg(name, describe(before), describe(now))),
                __FILE__, __LINE__);
            return met;
        }
        if (now == start)
            return met;
        met << now;
    }
    QTest::qFail(qPrintable(name + QStringLiteral(": Tab never came back to ") + describe(start)), __FILE__,
                 __LINE__);
    return met;
}

void checkEveryButtonReached(QWidget* window, const QString& name) {
    const QList<QWidget*> met = tabRound(window, name);
    if (QTest::currentTestFailed())
        return;
    for (QAbstractButton* button : buttonsToReach(window))
        QVERIFY2(met.contains(button),
                 qPrintable(QStringLiteral("%1: Tab never reaches %2").arg(name, describe(button))));
}

QWidget* openedWindow(const QWidget* main) {
    QWidget* active = QApplication::activeWindow();
    return active && active != main && active->isVisible() ? active : nullptr;
}

} // namespace

class tst_TabSweep : public QObject {
    Q_OBJECT

    MainWindowFixture* m_fixture = nullptr;

    frmMain* main() const { return m_fixture->window; }

    // Opens a window with `open` (modal or not), sweeps it with `check`, and closes it.
    void checkOpened(const QString& name, const std::function<void()>& open,
                     const std::function<void(QWidget*)>& check) {
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            [&] {
                QTRY_VERIFY(openedWindow(main()));
                QWidget* window = openedWindow(main());
                QVERIFY(QTest::qWaitForWindowActive(window));
                check(window);
                checked = !QTest::currentTestFailed();
            }();
            // Closed whatever the check found, so the test goes on.
            for (int i = 0; i < 3 && openedWindow(main()); ++i) {
                m_fixture->boxes.queueAnswer(QMessageBox::No);
                openedWindow(main())->close();
                QCoreApplication::processEvents();
            }
        });
        open();
        QTRY_VERIFY2(checked, qPrintable(name));
        QTRY_VERIFY(!openedWindow(main()));
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        EveryWindow::registerAll();
    }

    void init() {
        m_fixture = new MainWindowFixture(SuperAdministrator, false);
        m_fixture->data.db().execute(QStringLiteral("UPDATE Users SET showDaily = 0"));
        m_fixture->window = new frmMain(m_fixture->data.session());
        m_fixture->window->loadWindow(nullptr);
        m_fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(main()));
    }
    void cleanup() {
        delete m_fixture;
        m_fixture = nullptr;
    }

    void windowsOfTheMainWindow_data() {
        QTest::addColumn<frmMain::Command>("command");
        using C = frmMain::Command;
        const QList<C> commands = {C::SupplierAdd, C::SupplierView, C::SeniorSearch, C::History,
                                   C::Log,         C::Stat,         C::Rnd1,         C::CQ,
                                   C::InData,      C::OutData,      C::Users,        C::ModiPwd,
                                   C::SelCol,      C::Calendar,     C::Daily,        C::About};
        for (const C command : commands)
            QTest::newRow(qPrintable(MainCommands::objectName(command))) << command;
    }
    void windowsOfTheMainWindow() {
        QFETCH(frmMain::Command, command);
        QAction* action = main()->command(command);
        QVERIFY(action && action->isEnabled());
        checkOpened(
            QString::fromLatin1(QTest::currentDataTag()), [action] { action->trigger(); },
            [](QWidget* window) {
                checkEveryButtonReached(window, QString::fromLatin1(QTest::currentDataTag()));
            });
    }

    // Each page of the settings, its own buttons included.
    void settingsPages_data() {
        QTest::addColumn<int>("page");
        for (int page = 1; page <= 5; ++page)
            QTest::newRow(qPrintable(QString::number(page))) << page;
    }
    void settingsPages() {
        QFETCH(int, page);
        checkOpened(
            QStringLiteral("frmSet"), [this] { main()->command(frmMain::Command::Set)->trigger(); },
            [page](QWidget* window) {
                auto* pages = control<QTabWidget>(window, "TabStrip1");
                pages->setCurrentIndex(page - 1);
                checkEveryButtonReached(window, pages->tabText(page - 1));
            });
    }

    // Tab leaves the address lists for the buttons below, typing no tab into them.
    void theMailWindow() {
        frmEmailAddress window(main());
        window.show();
        // Shown straight after the main window, whose own opening may take the keys back first.
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        auto* addresses = control<QPlainTextEdit>(&window, "txtAddress");
        addresses->setPlainText(QStringLiteral("甲<a@example.com>;"));
        addresses->setFocus();
        checkEveryButtonReached(&window, QStringLiteral("frmEmailAddress"));
        QCOMPARE(addresses->toPlainText(), QStringLiteral("甲<a@example.com>;"));
    }

    void theConfirmationOverTheHistory() {
        EveryWindow::addDrawnProject(m_fixture->data.db());
        main()->command(frmMain::Command::History)->trigger();
        const QPointer<frmHistory> history = frmHistory::instance();
        QVERIFY(history);
        history->m_Confirm_Supplier_Click();
        const QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        QVERIFY(confirmation);
        confirmation->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), confirmation.data());
        checkEveryButtonReached(confirmation, QStringLiteral("frmConfirmSupplier"));
        confirmation->close();
        history->close();
    }

    // Tab leaves a project's memo for the buttons beside it, typing no tab into it.
    void theMemoOfAProject() {
        EveryWindow::addDrawnProject(m_fixture->data.db());
        main()->command(frmMain::Command::History)->trigger();
        const QPointer<frmHistory> history = frmHistory::instance();
        QVERIFY(history);
        QTRY_VERIFY(history->hasCurrentRow());
        history->m_Memo_Click();
        const QPointer<frmHistoryMemo> memo = frmHistoryMemo::instance();
        QVERIFY(memo);
        memo->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), memo.data());
        auto* text = control<QPlainTextEdit>(memo, "txtMemo");
        text->setPlainText(QStringLiteral("已通知"));
        text->setFocus();
        checkEveryButtonReached(memo, QStringLiteral("frmHistoryMemo"));
        QCOMPARE(text->toPlainText(), QStringLiteral("已通知"));
        m_fixture->boxes.queueAnswer(QMessageBox::No);
        memo->reject();
        QTRY_VERIFY(!memo);
        history->close();
    }

    void theResultWindow() {
        frmResult result(main(), m_fixture->data.session(), QString(), DrawMode::New);
        checkOpened(
            QStringLiteral("frmResult"), [&result] { result.exec(); },
            [](QWidget* window) { checkEveryButtonReached(window, QStringLiteral("frmResult")); });
    }
};

QTEST_MAIN(tst_TabSweep)
#include "tst_tabsweep.moc"
