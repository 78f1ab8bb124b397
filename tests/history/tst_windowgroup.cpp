// Windows opened over one another minimise and come back as one group, from
// whichever window's minimise button the user used: the history with its
// confirmation over the main window, the log with its detail. The window
// manager's minimising arrives as a window-state change of one window; the
// rule takes the rest along and none of them comes back by itself.
#include "HistoryFixture.h"
#include "LogWindows.h"
#include "TestDataFile.h"
#include "frmConfirmSupplier.h"
#include "frmLog.h"
#include "frmLogDetail.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QtTest>

namespace {

constexpr int kSettleMs = 30000;

QString states(const QList<QWidget*>& group) {
    QStringList said;
    for (const QWidget* window : group)
        said << window->windowTitle() +
                    (window->isMinimized() ? QStringLiteral(": minimised") : QStringLiteral(": shown"));
    return said.join(QStringLiteral("; "));
}

bool allMinimised(const QList<QWidget*>& group) {
    return std::all_of(group.begin(), group.end(),
                       [](const QWidget* window) { return window->isMinimized(); });
}

bool noneMinimised(const QList<QWidget*>& group) {
    return std::none_of(group.begin(), group.end(),
                        [](const QWidget* window) { return window->isMinimized(); });
}

// The turns in which the rules act ("one turn later") run out.
void settle() {
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The user's click on the minimise button of `window`'s title bar: the pointer
// on it, the window manager minimising that window alone. The group goes and
// stays down; the main window brought back (its task-bar entry) brings them all
// back, the keys in `top`.
void minimiseAndRestore(QWidget* window, QWidget* top, QWidget* main, const QList<QWidget*>& group) {
    const QString name = window->windowTitle();
    QCursor::setPos(QPoint(window->frameGeometry().center().x(), window->frameGeometry().top() + 2));
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY2_WITH_TIMEOUT(allMinimised(group), qPrintable(name + QStringLiteral(" → ") + states(group)),
                              kSettleMs);
    settle();
    QVERIFY2(allMinimised(group), qPrintable(name + QStringLiteral(" → ") + states(group)));
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    QTRY_VERIFY2_WITH_TIMEOUT(noneMinimised(group), qPrintable(name + QStringLiteral(" → ") + states(group)),
                              kSettleMs);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), top, kSettleMs);
}

} // namespace

class tst_WindowGroup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        MainWindowFixture::registerAllWindows();
        registerHistoryWindows();
        registerLogWindows();
    }

    void cleanup() { delete frmLog::instance(); }

    void historyWithItsConfirmation_data() {
        QTest::addColumn<int>("minimised"); // 0 the main window, 1 the history, 2 the confirmation
        QTest::newRow("main window") << 0;
        QTest::newRow("history, waiting behind the confirmation") << 1;
        QTest::newRow("confirmation, without a minimise button of its own") << 2;
    }
    void historyWithItsConfirmation() {
        QFETCH(int, minimised);
        HistoryFixture f;
        f.addProject(QStringLiteral("A1"), QStringLiteral("办公楼维修"));
        f.main.data.db().execute(
            QStringLiteral("INSERT INTO P_S (Project, Supplier, rndCondition, Confirm) VALUES "
                           "('A1', 1, 0, 0), ('A1', 2, 0, 0)"));
        frmMain* main = f.main.window;
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main, kSettleMs));
        const QPointer<frmHistory> history = f.open();
        QVERIFY(history);
        QTRY_VERIFY_WITH_TIMEOUT(history->hasCurrentRow(), kSettleMs);
        history->m_Confirm_Supplier_Click();
        const QPointer<frmConfirmSupplier> confirmation = frmConfirmSupplier::instance();
        QVERIFY(confirmation);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), confirmation.data(), kSettleMs);
        QVERIFY(!(confirmation->windowFlags() & Qt::WindowMinimizeButtonHint));

        const QList<QWidget*> group{main, history, confirmation};
        minimiseAndRestore(group.at(minimised), confirmation, main, group);
        delete confirmation;
        delete history;
    }

    void logWithItsDetail_data() {
        QTest::addColumn<bool>("fromTheDetail");
        QTest::newRow("log") << false;
        QTest::newRow("detail, without a minimise button of its own") << true;
    }
    void logWithItsDetail() {
        QFETCH(bool, fromTheDetail);
        HistoryFixture f;
        f.main.data.db().execute(QStringLiteral("INSERT INTO Log (theTime, userName, theType, Event) VALUES "
                                                "('2024-06-10 08:00:00', 'admin', 1, '登录系统')"));
        frmMain* main = f.main.window;
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main, kSettleMs));
        main->openRegistered(frmMain::Window::Log);
        frmLog* log = frmLog::instance();
        QVERIFY(log);
        auto* list = control<RowListView>(log, "lstView");
        QTRY_VERIFY_WITH_TIMEOUT(list->model()->rowCount() > 0, kSettleMs);
        list->setCurrentIndex(list->model()->index(0, 0));
        log->command(QStringLiteral("Detail"))->trigger();
        QWidget* detail = log->detailWindow();
        QVERIFY(detail);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), detail, kSettleMs);

        const QList<QWidget*> group{main, log, detail};
        minimiseAndRestore(fromTheDetail ? detail : static_cast<QWidget*>(log), detail, main, group);
    }
};

QTEST_MAIN(tst_WindowGroup)
#include "tst_windowgroup.moc"
