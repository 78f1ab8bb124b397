/*
 * Tests the maker's web pages as plain logic, without any browser window. FeedbackPage::address
 * builds the feedback address with its query keys in a fixed order. PageNavigation::judge decides
 * from the address, the kind of request, the frame and whether the user caused it, whether a page
 * stays, opens in the desktop's browser or is refused. WebPageState is driven by beat(busy,
 * elapsed ms) calls and reports what the window shows. UserActivation turns each noted input into
 * one navigation allowed within kLifetimeMs.
 */
#include "AppState.h"
#include "FeedbackAddress.h"
#include "PageNavigation.h"
#include "QueryKeys.h"
#include "UserActivation.h"
#include "WebPageState.h"

#include <QUrlQuery>
#include <QtTest>

// The maker's pages without their windows: the feedback address, which addresses a page may
// navigate to, what a browser window shows while its page loads, and how long a click lets
// the page navigate.
class tst_WebPages : public QObject {
    Q_OBJECT

private slots:
    // The system text holds a backslash followed by n, not a line break; the test only checks that
    // it comes back unchanged.
    void addressKeysInOrder() {
        const QString system = QStringLiteral("操作系统：Debian\\n内存大小：512MB");
        // With an empty report the content key is left out entirely, not sent empty.
        const QUrl menu = FeedbackPage::address(QString(), system);
        QCOMPARE(queryKeys(menu), (QStringList{"softname", "version", "cInfo"}));
        QCOMPARE(menu.scheme() + QStringLiteral("://") + menu.host() + menu.path(),
                 QStringLiteral("https://www.dravolen.com/service/feedback.asp"));

        // A report with the query's own characters and Chinese text arrives whole.
        const QString report = QStringLiteral("错误位置:主窗体  错误描述:a&b#c=d 100%\n第二行");
        const QUrl withReport = FeedbackPage::address(report, system);
        // The content key goes between version and cInfo, so the key order is fixed, not
        // alphabetical.
        QCOMPARE(queryKeys(withReport), (QStringList{"softname", "version", "content", "cInfo"}));
        const QUrlQuery items(withReport);
        QCOMPARE(items.queryItemValue(QStringLiteral("version")), softVersion);
        // FullyDecoded is needed to get the report back with its '&', '#', '=' and '%' intact.
        QCOMPARE(items.queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded), report);
        QCOMPARE(items.queryItemValue(QStringLiteral("cInfo"), QUrl::FullyDecoded), system);
        const QString encoded = withReport.toString(QUrl::FullyEncoded);
        // In the fully encoded address the report's &, #, = and % and its space and line break are
        // percent-escaped, so none of them can split or end the query; the Chinese text follows as
        // escaped bytes.
        QVERIFY(encoded.contains(QStringLiteral("a%26b%23c%3Dd%20100%25%0A%E7%AC%AC")));
    }

    // What a page in a browser window may ask for: the maker's pages stay, and only the user's click
    // on a link takes another address, or a new window, to the desktop's browser.
    void pagesLeaveOnlyByTheUsersClick_data() {
        using PageNavigation::Request;
        using PageNavigation::Verdict;
        QTest::addColumn<QString>("address");
        QTest::addColumn<Request>("request");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<Verdict>("verdict");
        // The maker's address stays in the window whatever asked for it and in any frame.
        const QString maker = QStringLiteral("https://www.dravolen.com/news/2.html");
        const QString foreign = QStringLiteral("https://example.com/");
        QTest::newRow("the maker's page by a script")
            << maker << Request::LinkClicked << true << false << Verdict::Stay;
        QTest::newRow("the maker's page by a form")
            << maker << Request::Other << true << false << Verdict::Stay;
        QTest::newRow("the maker's frame") << maker << Request::Other << false << false << Verdict::Stay;
        // Another address leaves for the desktop's browser only as a link the user clicked in the
        // main frame; every other way to it is refused.
        QTest::newRow("a link the user clicked")
            << foreign << Request::LinkClicked << true << true << Verdict::OpenElsewhere;
        QTest::newRow("a script's navigation, as a link")
            << foreign << Request::LinkClicked << true << false << Verdict::Refuse;
        QTest::newRow("a form, a redirect or a typed address")
            << foreign << Request::Other << true << true << Verdict::Refuse;
        QTest::newRow("a link clicked in a frame")
            << foreign << Request::LinkClicked << false << true << Verdict::Refuse;
        QTest::newRow("a frame from elsewhere")
            << foreign << Request::Other << false << false << Verdict::Refuse;
        QTest::newRow("a file link clicked")
            << "file:///etc/passwd" << Request::LinkClicked << true << true << Verdict::Refuse;
        // A new window goes to the desktop's browser only when the user asked for it and the
        // address is a web address, the maker's pages included.
        QTest::newRow("a new window the user asked for")
            << foreign << Request::NewWindow << true << true << Verdict::OpenElsewhere;
        QTest::newRow("the maker's page in a new window")
            << maker << Request::NewWindow << true << true << Verdict::OpenElsewhere;
        QTest::newRow("a script's pop-up")
            << foreign << Request::NewWindow << true << false << Verdict::Refuse;
        QTest::newRow("a script's pop-up of the maker's page")
            << maker << Request::NewWindow << true << false << Verdict::Refuse;
        QTest::newRow("a new window of a file")
            << "file:///bin/sh" << Request::NewWindow << true << true << Verdict::Refuse;
        // An empty address is refused even when the user asked for the new window.
        QTest::newRow("an empty new window") << "" << Request::NewWindow << true << true << Verdict::Refuse;
    }
    void pagesLeaveOnlyByTheUsersClick() {
        QFETCH(QString, address);
        QFETCH(PageNavigation::Request, request);
        QFETCH(bool, mainFrame);
        QFETCH(bool, byUser);
        QFETCH(PageNavigation::Verdict, verdict);
        QCOMPARE(PageNavigation::judge(QUrl(address), request, mainFrame, byUser), verdict);
    }

    void busyPanelWhileLoadingThenThePage() {
        // The argument is the loading time limit in ms, compared against the elapsed time each
        // beat() is given.
        WebPageState state(25000);
        QVERIFY(!state.panelVisible());
        QVERIFY(!state.browserVisible());
        QList<int> values;
        for (int beat = 1; beat <= 11; ++beat) {
            state.beat(true, beat * 300);
            values << state.barValue();
        }
        // The bar moves one step per busy beat from 1 to 9 and then wraps to 0, so the eleventh
        // beat shows 1 again.
        QCOMPARE(values, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
        QVERIFY(state.panelVisible());
        QVERIFY(state.barVisible());
        QVERIFY(!state.browserVisible());
        QCOMPARE(state.infoText(), QStringLiteral("正在连接服务器..."));
        QVERIFY(!state.infoIsRed());

        // The first beat that is not busy ends loading: the page is shown and the panel is hidden.
        state.beat(false, 3600);
        QCOMPARE(state.stage(), WebPageState::Stage::Shown);
        QVERIFY(!state.checking());
        QVERIFY(state.browserVisible());
        QVERIFY(!state.panelVisible());
        // Once shown, a later busy browser brings back neither panel nor time limit.
        state.beat(true, 60000);
        QCOMPARE(state.stage(), WebPageState::Stage::Shown);
        QVERIFY(!state.panelVisible());
    }

    void timeOutAfterTheLimit() {
        WebPageState state(25000);
        state.beat(true, 24700);
        // Reaching the limit exactly is not yet a timeout; only time past it is, as the 25001 beat
        // shows.
        state.beat(true, 25000);
        QCOMPARE(state.stage(), WebPageState::Stage::Loading);
        QVERIFY(!state.browserStopped());
        state.beat(true, 25001);
        QCOMPARE(state.stage(), WebPageState::Stage::TimedOut);
        QVERIFY(!state.checking());
        // On timeout the browser is stopped and the panel stays up with the red text, without the
        // bar.
        QVERIFY(state.browserStopped());
        QVERIFY(state.panelVisible());
        QVERIFY(!state.barVisible());
        QVERIFY(!state.browserVisible());
        QVERIFY(state.infoIsRed());
        QCOMPARE(state.infoText(),
                 QStringLiteral("连接服务器超时，请确认网络连接情况正常。关闭本窗体后，重新尝试。"));
        // TimedOut is final: a page that finishes later is not shown.
        state.beat(false, 26000);
        QCOMPARE(state.stage(), WebPageState::Stage::TimedOut);
    }

    void pageShownAtOnceWithoutPanel() {
        // With no limit given, a first beat that is not busy shows the page at once, and the panel
        // never appears.
        WebPageState state;
        state.beat(false, 300);
        QCOMPARE(state.stage(), WebPageState::Stage::Shown);
        QVERIFY(!state.panelVisible());
    }

    // A click lets one navigation through, while it is recent; nothing before the first click.
    void oneNavigationPerClick() {
        UserActivation activation;
        // No input has been noted yet, so nothing is allowed.
        QVERIFY(!activation.take(100));
        activation.noteInput(1000);
        QVERIFY(activation.take(1200));
        // The click at 1000 was already used at 1200, so a second navigation is refused.
        QVERIFY(!activation.take(1300));
        activation.noteInput(2000);
        // Exactly kLifetimeMs after the input is still in time; one ms later, as on the next
        // lines, is not.
        QVERIFY(activation.take(2000 + UserActivation::kLifetimeMs));
        activation.noteInput(3000);
        QVERIFY(!activation.take(3001 + UserActivation::kLifetimeMs));
        QVERIFY(!activation.take(3100));
    }
};

// Creates the application and runs each private slot in turn.
QTEST_MAIN(tst_WebPages)
#include "tst_webpages.moc"
