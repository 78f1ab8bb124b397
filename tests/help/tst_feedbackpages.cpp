#include "AppState.h"
#include "ErrorReport.h"
#include "FeedbackPage.h"
#include "MainWindowFixture.h"
#include "OnlineWindows.h"
#include "PageNavigation.h"
#include "RecordingDesktop.h"
#include "UserActivation.h"
#include "WebPageOpener.h"
#include "WebPageState.h"

#include <QAction>
#include <QFile>
#include <QUrlQuery>
#include <QtTest>

// The feedback and announcements pages: the feedback address, the busy panel
// and its time limit, and how the callers reach the browser windows.
class tst_FeedbackPages : public QObject {
    Q_OBJECT

    struct Opened {
        WebPageOpener::Page page;
        QUrl address;
        QWidget* owner;
        WebPageOpener::Showing showing;
    };
    QList<Opened> m_opened;

    static QStringList keys(const QUrl& url) {
        QStringList names;
        for (const auto& item : QUrlQuery(url).queryItems())
            names << item.first;
        return names;
    }

private slots:
    void initTestCase() { registerOnlineWindows(); }

    void init() {
        m_opened.clear();
        WebPageOpener::setOpener([this](WebPageOpener::Page page, const QUrl& address, QWidget* owner,
                                        WebPageOpener::Showing showing) {
            m_opened.append({page, address, owner, showing});
        });
    }
    void cleanup() { WebPageOpener::setOpener({}); }

    void addressKeysInOrder() {
        const QString system = QStringLiteral("操作系统：Debian\\n内存大小：512MB");
        const QUrl menu = FeedbackPage::address(QString(), system);
        QCOMPARE(keys(menu), (QStringList{"softname", "version", "cInfo"}));
        QCOMPARE(menu.scheme() + QStringLiteral("://") + menu.host() + menu.path(),
                 QStringLiteral("https://www.dravolen.com/service/feedback.asp"));

        // A report with the query's own characters and Chinese text arrives whole.
        const QString report = QStringLiteral("错误位置:主窗体  错误描述:a&b#c=d 100%\n第二行");
        const QUrl withReport = FeedbackPage::address(report, system);
        QCOMPARE(keys(withReport), (QStringList{"softname", "version", "content", "cInfo"}));
        const QUrlQuery items(withReport);
        QCOMPARE(items.queryItemValue(QStringLiteral("version")), softVersion);
        QCOMPARE(items.queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded), report);
        QCOMPARE(items.queryItemValue(QStringLiteral("cInfo"), QUrl::FullyDecoded), system);
        const QString encoded = withReport.toString(QUrl::FullyEncoded);
        QVERIFY(encoded.contains(QStringLiteral("a%26b%23c%3Dd%20100%25%0A%E7%AC%AC")));
    }

    void busyPanelWhileLoadingThenThePage() {
        WebPageState state(25000);
        QVERIFY(!state.panelVisible());
        QVERIFY(!state.browserVisible());
        QList<int> values;
        for (int beat = 1; beat <= 11; ++beat) {
            state.beat(true, beat * 300);
            values << state.barValue();
        }
        QCOMPARE(values, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
        QVERIFY(state.panelVisible());
        QVERIFY(state.barVisible());
        QVERIFY(!state.browserVisible());
        QCOMPARE(state.infoText(), QStringLiteral("正在连接服务器..."));
        QVERIFY(!state.infoIsRed());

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
        state.beat(true, 25000);
        QCOMPARE(state.stage(), WebPageState::Stage::Loading);
        QVERIFY(!state.browserStopped());
        state.beat(true, 25001);
        QCOMPARE(state.stage(), WebPageState::Stage::TimedOut);
        QVERIFY(!state.checking());
        QVERIFY(state.browserStopped());
        QVERIFY(state.panelVisible());
        QVERIFY(!state.barVisible());
        QVERIFY(!state.browserVisible());
        QVERIFY(state.infoIsRed());
        QCOMPARE(state.infoText(),
                 QStringLiteral("连接服务器超时，请确认网络连接情况正常。关闭本窗体后，重新尝试。"));
        state.beat(false, 26000);
        QCOMPARE(state.stage(), WebPageState::Stage::TimedOut);
    }

    void pageShownAtOnceWithoutPanel() {
        WebPageState state;
        state.beat(false, 300);
        QCOMPARE(state.stage(), WebPageState::Stage::Shown);
        QVERIFY(!state.panelVisible());
    }

    void errorReportOpensModalWithoutOwner() {
        const QUrl address = FeedbackPage::address(QStringLiteral("报告"), sysInfo);
        FeedbackPage::open(address);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().page, WebPageOpener::Page::Feedback);
        QCOMPARE(m_opened.first().address, address);
        QCOMPARE(m_opened.first().owner, nullptr);
        QCOMPARE(m_opened.first().showing, WebPageOpener::Showing::Modal);
    }

    void withoutBrowserWindowsOnlyWebAddressesReachTheDesktop() {
        WebPageOpener::setOpener({});
        RecordingDesktop desktop;
        const QUrl page(QStringLiteral("https://www.dravolen.com/news/"));
        WebPageOpener::open(WebPageOpener::Page::News, page, nullptr, WebPageOpener::Showing::Modeless);
        WebPageOpener::open(WebPageOpener::Page::News, QUrl(QStringLiteral("file:///bin/sh")), nullptr,
                            WebPageOpener::Showing::Modeless);
        QCOMPARE(desktop.openedUrls(), QList<QUrl>{page});
    }

    // The browser windows show the maker's pages only; anything else goes to the desktop's browser.
    void onlyTheMakersPagesStayInTheBrowserWindows_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("maker");
        QTest::newRow("the maker's page") << "https://www.dravolen.com/news/" << true;
        QTest::newRow("letter case and plain http") << "http://WWW.DRAVOLEN.COM/service/feedback.asp" << true;
        QTest::newRow("another host") << "https://example.com/" << false;
        QTest::newRow("a host ending like the maker's") << "https://x.www.dravolen.com.example.com/" << false;
        QTest::newRow("the maker's name as user") << "https://www.dravolen.com@example.com/" << false;
        QTest::newRow("a user before the maker's host") << "https://u@www.dravolen.com/" << false;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
    }
    void onlyTheMakersPagesStayInTheBrowserWindows() {
        QFETCH(QString, address);
        QFETCH(bool, maker);
        const QUrl url(address);
        QCOMPARE(WebPageOpener::isMakerAddress(url), maker);
        RecordingDesktop desktop;
        WebPageOpener::open(WebPageOpener::Page::News, url, nullptr, WebPageOpener::Showing::Modeless);
        QCOMPARE(m_opened.size(), maker ? 1 : 0);
        const bool web = url.scheme().startsWith(QStringLiteral("http"));
        QCOMPARE(desktop.openedUrls(), !maker && web ? QList<QUrl>{url} : QList<QUrl>());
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
        const QString maker = QStringLiteral("https://www.dravolen.com/news/2.html");
        const QString foreign = QStringLiteral("https://example.com/");
        QTest::newRow("the maker's page by a script")
            << maker << Request::LinkClicked << true << false << Verdict::Stay;
        QTest::newRow("the maker's page by a form")
            << maker << Request::Other << true << false << Verdict::Stay;
        QTest::newRow("the maker's frame") << maker << Request::Other << false << false << Verdict::Stay;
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

    // A click lets one navigation through, while it is recent; nothing before the first click.
    void oneNavigationPerClick() {
        UserActivation activation;
        QVERIFY(!activation.take(100));
        activation.noteInput(1000);
        QVERIFY(activation.take(1200));
        QVERIFY(!activation.take(1300));
        activation.noteInput(2000);
        QVERIFY(activation.take(2000 + UserActivation::kLifetimeMs));
        activation.noteInput(3000);
        QVERIFY(!activation.take(3001 + UserActivation::kLifetimeMs));
        QVERIFY(!activation.take(3100));
    }

    // As root the browser engine would have to run without its sandbox: the desktop's browser shows the
    // pages.
    void asRootThePagesOpenInTheDesktopsBrowser() {
        RecordingDesktop desktop;
        const auto opener = [this](WebPageOpener::Page page, const QUrl& address, QWidget* owner,
                                   WebPageOpener::Showing showing) {
            m_opened.append({page, address, owner, showing});
        };
        const QUrl page = FeedbackPage::address(QStringLiteral("报告"), sysInfo);
        WebPageOpener::installBrowserWindows(opener, true);
        FeedbackPage::open(page);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(desktop.openedUrls(), QList<QUrl>{page});
        WebPageOpener::installBrowserWindows(opener, false);
        FeedbackPage::open(page);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(desktop.openedUrls().size(), 1);
    }

    void errorReportTheUserSendsOpensTheFeedbackWindow() {
        MainWindowFixture f;
        f.boxes.queueAnswer(QMessageBox::Yes);
        const AppError error(QStringLiteral("磁盘已满 & 无法写入"), QStringLiteral("Tenvora"), 61);
        reportError(error, {QStringLiteral("主窗体--保存"), QString(), nullptr, ReportVariant::Full});
        QVERIFY(m_opened.isEmpty());
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().page, WebPageOpener::Page::Feedback);
        QCOMPARE(m_opened.first().owner, nullptr);
        QCOMPARE(m_opened.first().showing, WebPageOpener::Showing::Modal);
        QCOMPARE(keys(m_opened.first().address), (QStringList{"softname", "version", "content", "cInfo"}));
        QCOMPARE(
            QUrlQuery(m_opened.first().address).queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded),
            errorReportText(error, QStringLiteral("主窗体--保存")));
    }

    void mainWindowMenuOpensThePages() {
        MainWindowFixture f;
        QFile settings(f.data.supportFolder() + QStringLiteral("Tenvora.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Online]\nHost=http://intranet.example/\nNewsPath=/gonggao/\n");
        settings.close();

        f.window->command(frmMain::Command::FeedBack)->trigger();
        f.window->command(frmMain::Command::News)->trigger();
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened.at(0).page, WebPageOpener::Page::Feedback);
        QCOMPARE(m_opened.at(0).owner, f.window);
        QCOMPARE(m_opened.at(0).showing, WebPageOpener::Showing::Modeless);
        QCOMPARE(m_opened.at(0).address.host(), QStringLiteral("intranet.example"));
        QCOMPARE(keys(m_opened.at(0).address), (QStringList{"softname", "version", "cInfo"}));
        QCOMPARE(m_opened.at(1).page, WebPageOpener::Page::News);
        QCOMPARE(m_opened.at(1).address, QUrl(QStringLiteral("http://intranet.example/gonggao/")));
        QCOMPARE(m_opened.at(1).owner, f.window);
        QVERIFY(f.window->command(frmMain::Command::NewVersion)->isEnabled());
    }
};

QTEST_MAIN(tst_FeedbackPages)
#include "tst_feedbackpages.moc"
