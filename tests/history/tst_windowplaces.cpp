#include "HistoryFixture.h"
#include "LogWindows.h"
#include "TestDataFile.h"
#include "frmCQ.h"
#include "frmConfirmSupplier.h"
#include "frmInfo.h"
#include "frmLog.h"
#include "frmOutData.h"

#include <QPointer>
#include <QtTest>

#include <functional>

// Windows reopen exactly where they were closed: five rounds of opening and
// closing each window leave it in one place. Offscreen the frame is empty; the
// same test run under a window manager (tools/windowcheck.sh) checks the frame.
class tst_WindowPlaces : public QObject {
    Q_OBJECT

    static constexpr int kRounds = 5;
    // How long the window manager may take to answer: on a busy machine it waits
    // for the processor as this test does, and may take seconds.
    static constexpr int kWindowManagerWait = 20000;

    struct Place {
        QPoint frame;
        QPoint client;
        QSize size;
        bool operator==(const Place&) const = default;
    };

    // The frame as the window system knows it now: the widget's own copy of
    // the frame is refreshed only by a later move or resize.
    static QPoint frameOf(const QWidget* window) { return window->windowHandle()->frameGeometry().topLeft(); }

    static Place placeOf(const QWidget* window) {
        return {frameOf(window), window->geometry().topLeft(), window->size()};
    }

    // Under a window manager the frame is known only once it reports the
    // frame's extents, which may come after the window is exposed.
    static bool waitForFrame(const QWidget* window) {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return true;
        return QTest::qWaitFor([window] { return frameOf(window) != window->geometry().topLeft(); },
                               kWindowManagerWait);
    }

    // Opens the window `kRounds` times. In the first round the user moves it to
    // `moveTo` (when given); every later opening must find it where it was closed.
    static void checkRounds(const std::function<QWidget*()>& open, const std::function<void(QWidget*)>& close,
                            std::optional<QPoint> moveTo = std::nullopt) {
        std::optional<Place> first;
        for (int round = 1; round <= kRounds; ++round) {
            QPointer<QWidget> window = open();
            QVERIFY2(window, qPrintable(QStringLiteral("round %1: nothing opened").arg(round)));
            QVERIFY(QTest::qWaitForWindowExposed(window, kWindowManagerWait));
            QVERIFY2(waitForFrame(window), qPrintable(QStringLiteral("round %1: no frame").arg(round)));
            if (!first) {
                if (moveTo) {
                    window->move(*moveTo);
                    QTRY_COMPARE_WITH_TIMEOUT(window->pos(), *moveTo, kWindowManagerWait);
                }
                first = placeOf(window);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(placeOf(window).client, first->client, kWindowManagerWait);
                QCOMPARE(placeOf(window).frame, first->frame);
                QCOMPARE(placeOf(window).size, first->size);
            }
            close(window);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static void closeWindow(QWidget* window) { window->close(); }

    // The owner stands where the window manager put it before anything opens over it.
    static void showOwner(QWidget* owner) {
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner, kWindowManagerWait));
    }

    static void addDrawnProject(HistoryFixture& f) {
        f.addProject("A1", "办公楼维修");
        f.main.data.db().execute(
            "INSERT INTO P_S (Project, Supplier, rndCondition, Confirm) VALUES ('A1', 1, 0, 0)");
    }

private slots:
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
        registerLogWindows();
    }

    void historyWindow() {
        HistoryFixture f;
        showOwner(f.main.window);
        checkRounds([&] { return static_cast<QWidget*>(f.open()); }, &closeWindow, QPoint(137, 91));
    }

    void historyWindowFromCentre() {
        // A stored place below 1 centres the window; closing stores the centre, the next opening keeps it.
        HistoryFixture f;
        showOwner(f.main.window);
        f.main.data.settings.HistoryLeft = 0;
        f.main.data.settings.HistoryTop = 0;
        checkRounds([&] { return static_cast<QWidget*>(f.open()); }, &closeWindow);
    }

    void confirmationWindow() {
        HistoryFixture f;
        addDrawnProject(f);
        showOwner(f.main.window);
        frmHistory* history = f.open();
        checkRounds(
            [&] {
                history->m_Confirm_Supplier_Click();
                return static_cast<QWidget*>(frmConfirmSupplier::instance());
            },
            &closeWindow, QPoint(151, 77));
        history->close();
    }

    void logWindow() {
        HistoryFixture f;
        showOwner(f.main.window);
        checkRounds(
            [&] {
                f.main.window->openRegistered(frmMain::Window::Log);
                return static_cast<QWidget*>(frmLog::instance());
            },
            &closeWindow, QPoint(123, 85));
    }

    void mainWindow() {
        MainWindowFixture f(SuperAdministrator, false);
        checkRounds(
            [] {
                auto* window = new frmMain(TestDataFile::current().session());
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->loadWindow(nullptr);
                window->showMaximized();
                return static_cast<QWidget*>(window);
            },
            &closeWindow);
    }

    void supplierEditor() {
        HistoryFixture f;
        showOwner(f.main.window);
        checkRounds(
            [&f] {
                frmInfo::viewSupplier(*f.main.window, 2, SteppedList::Kind::MainList);
                return static_cast<QWidget*>(frmInfo::instance());
            },
            &closeWindow);
    }

    void exportWindow() {
        HistoryFixture f;
        showOwner(f.main.window);
        checkRounds(
            [&] {
                auto* dialog = new frmOutData(f.main.window->session(), f.main.window);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setAction(frmOutData::List::Supplier);
                dialog->show();
                return static_cast<QWidget*>(dialog);
            },
            &closeWindow);
    }

    void lotTool() {
        HistoryFixture f;
        showOwner(f.main.window);
        checkRounds(
            [&] {
                auto* window = new frmCQ(f.main.window->session(), f.main.window);
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->showList();
                window->show();
                return static_cast<QWidget*>(window);
            },
            &closeWindow);
    }
};

QTEST_MAIN(tst_WindowPlaces)
#include "tst_windowplaces.moc"
