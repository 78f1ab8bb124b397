// Under a real window manager on a laptop's screen (tools/windowcheck.sh runs it
// on a 1366x768 screen at 100%, 125% and 150%): every window opens wholly on
// the screen, frame included, and every button outside a scrolled part is in
// sight, so a mouse user reaches it; and every window opens with the keys on
// the control it has them on at 100%, where its content scrolls as well.
#include "ApplicationSetup.h"
#include "Controls.h"
#include "EveryWindow.h"
#include "MainWindowFixture.h"
#include "TestDataFile.h"
#include "UserSettings.h"
#include "frmConfirmSupplier.h"
#include "frmHistory.h"
#include "frmResult.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

constexpr int kWindowManagerWait = 20000;

// With WINDOWCHECK_SHOTS set to a folder, the screen is kept there for a person to look at.
void keepScreenShot(const QString& name) {
    const QString folder = qEnvironmentVariable("WINDOWCHECK_SHOTS");
    if (folder.isEmpty())
        return;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral("%1/fit_%2_%3.png").arg(folder, scale, name));
}

bool insideScrolledPart(const QWidget* control, const QWidget* window) {
    for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(up))
            return true;
    }
    return false;
}

// The control with the keys, by its name, else by its kind and caption.
QString keysName(const QWidget* window) {
    const QWidget* control = QApplication::focusWidget();
    if (!control || control->window() != window)
        return QStringLiteral("(none)");
    if (!control->objectName().isEmpty())
        return control->objectName();
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return QString::fromLatin1(control->metaObject()->className()) +
           (button ? u':' + button->text() : QString());
}

// Where the run at 100% writes down each window's control with the keys at
// opening, for the runs at 125% and 150% that follow it (tools/windowcheck.sh
// runs the scales in turn with one runtime folder); empty outside the check.
QString keysRecord() {
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/windowfit-keys.ini");
}

bool atFullSize() {
    return qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble() == 1.0;
}

// The window open over the main window that last came up: the active one.
QWidget* openedWindow(const QWidget* main) {
    QWidget* active = QApplication::activeWindow();
    return active && active != main && active->isVisible() ? active : nullptr;
}

} // namespace

class tst_WindowFit : public QObject {
    Q_OBJECT

    MainWindowFixture* m_fixture = nullptr;

    frmMain* main() const { return m_fixture->window; }

    // The frame inside the screen's free area, every button outside a scrolled part in sight.
    static void checkFits(QWidget* window, const QString& name) {
        QVERIFY(QTest::qWaitForWindowExposed(window, kWindowManagerWait));
        // The frame is known once the window manager reports its extents.
        QTRY_VERIFY_WITH_TIMEOUT(!window->windowHandle()->frameMargins().isNull(), kWindowManagerWait);
        const QRect area = window->screen()->availableGeometry();
        QTRY_VERIFY2_WITH_TIMEOUT(area.contains(window->windowHandle()->frameGeometry()),
                                  qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5 beyond %6x%7")
                                                 .arg(name)
                                                 .arg(window->windowHandle()->frameGeometry().x())
                                                 .arg(window->windowHandle()->frameGeometry().y())
                                                 .arg(window->windowHandle()->frameGeometry().width())
                                                 .arg(window->windowHandle()->frameGeometry().height())
                                                 .arg(area.width())
                                                 .arg(area.height())),
                                  kWindowManagerWait);
        const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
        for (const QPushButton* button : buttons) {
            if (!button->isVisible() || button->window() != window || insideScrolledPart(button, window))
                continue;
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(area.contains(onScreen) && button->visibleRegion().boundingRect() == button->rect(),
                     qPrintable(QStringLiteral("%1: button %2 (%3) cut or off the screen")
                                    .arg(name, button->objectName(), button->text())));
        }
        checkBoxesUnsqueezed(window, name);
        checkKeysAsAtFullSize(window, name);
        keepScreenShot(name);
    }

    // No box in sight is squeezed below its height to make the window fit: its
    // text would be cut ("正常状态" in the supplier editor's 状态 at 150%).
    static void checkBoxesUnsqueezed(const QWidget* window, const QString& name) {
        const QList<QWidget*> controls = window->findChildren<QWidget*>();
        for (const QWidget* box : controls) {
            if (!qobject_cast<const QLineEdit*>(box) && !qobject_cast<const QComboBox*>(box) &&
                !qobject_cast<const QAbstractSpinBox*>(box))
                continue;
            // A combo box's own line edit is measured with its box.
            if (!box->isVisible() || box->window() != window ||
                qobject_cast<const QComboBox*>(box->parentWidget()) ||
                qobject_cast<const QAbstractSpinBox*>(box->parentWidget()))
                continue;
            QVERIFY2(box->height() >= box->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 squeezed to %3 of %4 pixels")
                                    .arg(name, box->objectName().isEmpty()
                                                   ? QString::fromLatin1(box->metaObject()->className())
                                                   : box->objectName())
                                    .arg(box->height())
                                    .arg(box->minimumSizeHint().height())));
        }
    }

    // The window opens with the keys on the control it has them on at 100%, whether
    // or not its content scrolls.
    static void checkKeysAsAtFullSize(const QWidget* window, const QString& name) {
        if (keysRecord().isEmpty())
            return;
        QSettings record(keysRecord(), QSettings::IniFormat);
        if (atFullSize()) {
            // A window that gives no control the keys is written down as such.
            const bool someControl =
                QTest::qWaitFor([window] { return keysName(window) != u"(none)"; }, 2000);
            Q_UNUSED(someControl);
            record.setValue(name, keysName(window));
            return;
        }
        const QString expected = record.value(name).toString();
        QVERIFY2(!expected.isEmpty(), qPrintable(name + QStringLiteral(": not opened at 100%")));
        QTRY_COMPARE_WITH_TIMEOUT(keysName(window), expected, kWindowManagerWait);
    }

    // Opens a window with `open` (modal or not) and checks it while it is open.
    void checkOpened(const QString& name, const std::function<void()>& open) {
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(openedWindow(main()), kWindowManagerWait);
                checkFits(openedWindow(main()), name);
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
        QTRY_VERIFY2_WITH_TIMEOUT(checked, qPrintable(name), kWindowManagerWait);
        QTRY_VERIFY_WITH_TIMEOUT(!openedWindow(main()), kWindowManagerWait);
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server with a window manager (tools/windowcheck.sh)");
        setUpApplication(*qApp);
        EveryWindow::registerAll();
    }

    void init() {
        m_fixture = new MainWindowFixture(SuperAdministrator, false);
        m_fixture->data.db().execute(QStringLiteral("UPDATE Users SET showDaily = 0"));
        m_fixture->window = new frmMain(m_fixture->data.session());
        m_fixture->window->loadWindow(nullptr);
        m_fixture->window->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main(), kWindowManagerWait));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), main(), kWindowManagerWait);
    }
    void cleanup() {
        delete m_fixture;
        m_fixture = nullptr;
    }

    void windowsOfTheMainWindow_data() {
        QTest::addColumn<frmMain::Command>("command");
        using C = frmMain::Command;
        const QList<C> commands = {C::SupplierAdd, C::SupplierView, C::SeniorSearch, C::History, C::Log,
                                   C::Stat,        C::Rnd1,         C::CQ,           C::Set,     C::InData,
                                   C::OutData,     C::Users,        C::ModiPwd,      C::SelCol,  C::Calendar,
                                   C::Daily,       C::About};
        for (const C command : commands)
            QTest::newRow(qPrintable(MainCommands::objectName(command))) << command;
    }
    void windowsOfTheMainWindow() {
        QFETCH(frmMain::Command, command);
        QAction* action = main()->command(command);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        checkOpened(QString::fromLatin1(QTest::currentDataTag()), [action] { action->trigger(); });
    }

    void confirmationOverTheHistory() {
        EveryWindow::addDrawnProject(m_fixture->data.db());
        main()->command(frmMain::Command::History)->trigger();
        const QPointer<frmHistory> history = frmHistory::instance();
        QVERIFY(history);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), history.data(), kWindowManagerWait);
        history->m_Confirm_Supplier_Click();
        const QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        QVERIFY(confirmation);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), confirmation.data(), kWindowManagerWait);
        checkFits(confirmation, QStringLiteral("frmConfirmSupplier"));
        confirmation->close();
        QTRY_VERIFY_WITH_TIMEOUT(!confirmation, kWindowManagerWait);
        history->close();
    }

    void theResultWindow() {
        frmResult result(main(), m_fixture->data.session(), QString(), DrawMode::New);
        checkOpened(QStringLiteral("frmResult"), [&result] { result.exec(); });
    }

    void aRememberedPlaceBeyondTheScreen() {
        // The history window stored far larger than the screen and beyond its corner opens on it.
        EveryWindow::addDrawnProject(m_fixture->data.db());
        m_fixture->data.settings.HistoryWS = 0;
        m_fixture->data.settings.HistoryLeft = 30000;
        m_fixture->data.settings.HistoryTop = 20000;
        m_fixture->data.settings.HistoryWidth = 40000;
        m_fixture->data.settings.HistoryHeight = 30000;
        checkOpened(QStringLiteral("storedHistory"),
                    [this] { main()->command(frmMain::Command::History)->trigger(); });
    }
};

QTEST_MAIN(tst_WindowFit)
#include "tst_windowfit.moc"
