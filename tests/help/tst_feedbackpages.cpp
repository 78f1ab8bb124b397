/*
 * Checks how FeedbackPage, the main window's menu commands and error reports hand pages to
 * WebPageOpener. init installs an opener that records each call's page, address, owner and way of
 * showing in m_opened, and cleanup removes it, so every test starts with an empty record. Tests
 * that clear the opener watch RecordingDesktop instead, which records what reaches the desktop's
 * browser, and MessageBoxRecorder captures the boxes shown. The data-driven test ties
 * WebAddresses::isMakerAddress to where an address ends up: with the opener, with the desktop, or
 * nowhere.
 */
#include "AppState.h"
#include "ErrorReport.h"
#include "FeedbackPage.h"
#include "MainWindowFixture.h"
#include "MessageBoxRecorder.h"
#include "OnlineWindows.h"
#include "QueryKeys.h"
#include "RecordingDesktop.h"
#include "TestDataFile.h"
#include "WebAddresses.h"
#include "WebPageOpener.h"

#include <QAction>
#include <QFile>
#include <QUrlQuery>
#include <QtTest>

// The feedback and announcements pages: how the callers reach the browser windows.
class tst_FeedbackPages : public QObject {
    Q_OBJECT

    struct Opened {
        WebPageOpener::Page page;
        QUrl address;
        QWidget* owner;
        WebPageOpener::Showing showing;
    };
    // Filled by the opener in call order and cleared in init.
    QList<Opened> m_opened;

private slots:
    void initTestCase() { registerOnlineWindows(); }

    void init() {
        m_opened.clear();
        // cleanup sets an empty opener again, so no opener holding this test object stays
        // installed after a test.
        WebPageOpener::setOpener([this](WebPageOpener::Page page, const QUrl& address, QWidget* owner,
                                        WebPageOpener::Showing showing) {
            m_opened.append({page, address, owner, showing});
        });
    }
    void cleanup() { WebPageOpener::setOpener({}); }

    // Opened with an address alone, the feedback page is modal and has no owner.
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
        // With no opener the pages go to the desktop, and only the http or https address gets
        // there; the file address reaches nothing.
        WebPageOpener::setOpener({});
        RecordingDesktop desktop;
        const QUrl page(QStringLiteral("https://www.dravolen.com/news/"));
        WebPageOpener::open(WebPageOpener::Page::News, page, nullptr, WebPageOpener::Showing::Modeless);
        WebPageOpener::open(WebPageOpener::Page::News, QUrl(QStringLiteral("file:///bin/sh")), nullptr,
                            WebPageOpener::Showing::Modeless);
        QCOMPARE(desktop.openedUrls(), QList<QUrl>{page});
    }

    // Without a browser the user is told the page's address, to copy, as for a workbook.
    void aPageNoProgramOpensShowsItsAddress() {
        WebPageOpener::setOpener({});
        RecordingDesktop desktop;
        // The desktop reports failure, so the user gets an information box with the address.
        desktop.setSucceeds(false);
        MessageBoxRecorder boxes;
        const QUrl page(QStringLiteral("https://www.dravolen.com/news/"));
        WebPageOpener::open(WebPageOpener::Page::News, page, nullptr, WebPageOpener::Showing::Modeless);
        QCOMPARE(desktop.openedUrls(), QList<QUrl>{page});
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral(
                     "没有找到可以打开网页的程序。网页的地址是 https://www.dravolen.com/news/。")});
        QCOMPARE(boxes.shown().first().icon, MessageBox::Icon::Information);
    }

    // The browser windows show the maker's pages only; anything else goes to the desktop's browser.
    void onlyTheMakersPagesStayInTheBrowserWindows_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("maker");
        QTest::newRow("the maker's page") << "https://www.dravolen.com/news/" << true;
        QTest::newRow("letter case and plain http") << "http://WWW.DRAVOLEN.COM/service/feedback.asp" << true;
        QTest::newRow("another host") << "https://example.com/" << false;
        // The host only contains the maker's host text; the real host is example.com.
        QTest::newRow("a host ending like the maker's") << "https://x.www.dravolen.com.example.com/" << false;
        // Before the @ the maker's name is user info, and example.com is the host.
        QTest::newRow("the maker's name as user") << "https://www.dravolen.com@example.com/" << false;
        QTest::newRow("a user before the maker's host") << "https://u@www.dravolen.com/" << false;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
    }
    void onlyTheMakersPagesStayInTheBrowserWindows() {
        QFETCH(QString, address);
        QFETCH(bool, maker);
        const QUrl url(address);
        QCOMPARE(WebAddresses::isMakerAddress(url), maker);
        RecordingDesktop desktop;
        WebPageOpener::open(WebPageOpener::Page::News, url, nullptr, WebPageOpener::Showing::Modeless);
        QCOMPARE(m_opened.size(), maker ? 1 : 0);
        // Matches both http and https.
        const bool web = url.scheme().startsWith(QStringLiteral("http"));
        QCOMPARE(desktop.openedUrls(), !maker && web ? QList<QUrl>{url} : QList<QUrl>());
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
        // With true the opener is passed over and the desktop gets the page; with false the opener
        // gets it and the desktop record stays at one URL.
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
        // Answers the box that asks whether to send the report.
        f.boxes.queueAnswer(QMessageBox::Yes);
        const AppError error(QStringLiteral("磁盘已满 & 无法写入"), QStringLiteral("Tenvora"), 61);
        reportError(f.data.session(), error,
                    {QStringLiteral("主窗体--保存"), QString(), nullptr, ReportVariant::Full});
        // Nothing opens inside reportError itself; QTRY_COMPARE then waits for the event loop to
        // open the window.
        QVERIFY(m_opened.isEmpty());
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().page, WebPageOpener::Page::Feedback);
        QCOMPARE(m_opened.first().owner, nullptr);
        QCOMPARE(m_opened.first().showing, WebPageOpener::Showing::Modal);
        // The keys come in this order, and content, fully decoded, is the report text for the
        // error and the place it happened.
        QCOMPARE(queryKeys(m_opened.first().address),
                 (QStringList{"softname", "version", "content", "cInfo"}));
        QCOMPARE(
            QUrlQuery(m_opened.first().address).queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded),
            errorReportText(error, QStringLiteral("主窗体--保存")));
    }

    void mainWindowMenuOpensThePages() {
        MainWindowFixture f;
        QFile settings(f.data.supportFolder() + QStringLiteral("Tenvora.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The settings file redirects both pages to another host, with a path of its own for the
        // news.
        settings.write("[Online]\nHost=http://intranet.example/\nNewsPath=/gonggao/\n");
        settings.close();

        f.window->command(frmMain::Command::FeedBack)->trigger();
        f.window->command(frmMain::Command::News)->trigger();
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened.at(0).page, WebPageOpener::Page::Feedback);
        QCOMPARE(m_opened.at(0).owner, f.window);
        // From the menu the feedback page is modeless and owned by the main window, and its query
        // has no content key.
        QCOMPARE(m_opened.at(0).showing, WebPageOpener::Showing::Modeless);
        QCOMPARE(m_opened.at(0).address.host(), QStringLiteral("intranet.example"));
        QCOMPARE(queryKeys(m_opened.at(0).address), (QStringList{"softname", "version", "cInfo"}));
        QCOMPARE(m_opened.at(1).page, WebPageOpener::Page::News);
        QCOMPARE(m_opened.at(1).address, QUrl(QStringLiteral("http://intranet.example/gonggao/")));
        QCOMPARE(m_opened.at(1).owner, f.window);
        QVERIFY(f.window->command(frmMain::Command::NewVersion)->isEnabled());
    }
};

QTEST_MAIN(tst_FeedbackPages)
#include "tst_feedbackpages.moc"
