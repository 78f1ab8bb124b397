// Screenshots of the feedback and announcements windows (busy panel, time-out
// text, a page served here) and of the update check's result states, each
// against a small server of its own on 127.0.0.1.
#include "Controls.h"
#include "WebPages.h"
#include "frmFeedBack.h"
#include "frmNewVersion.h"
#include "frmNews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <functional>
#include <unistd.h>

namespace {

// Answers every request with `reply` and closes; with an empty reply it
// accepts the connection and stays silent.
class ReplyServer : public QTcpServer {
public:
    // Listening on LocalHost with no port lets the system choose a free one, which address() reads
    // back.
    explicit ReplyServer(QByteArray reply)
        : m_reply(std::move(reply)) {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Request bytes are collected per socket until the blank line that ends the
                    // headers arrives. Only then is the reply written and the connection closed.
                    // For example, a request that arrives in two reads is answered after the
                    // second read.
                    m_requests[socket] += socket->readAll();
                    if (!m_reply.isEmpty() && m_requests[socket].contains("\r\n\r\n")) {
                        socket->write(m_reply);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    QUrl address(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

private:
    QByteArray m_reply;
    QHash<QTcpSocket*, QByteArray> m_requests;
};

// Checks done() and processes events for up to 50 ms per pass until done() is true or limitMs has
// passed. A check that always returns false turns this into a fixed wait.
void waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void grab(QWidget& window, const QString& folder, const QString& name) {
    QApplication::processEvents();
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

QByteArray versionReply(const QByteArray& version, const QByteArray& url) {
    // The body is a plain-text [CQ] section with Version, Date and DownloadUrl keys.
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n[CQ]\r\nVersion=" + version +
           "\r\nDate=2026-12-01\r\nDownloadUrl=" + url + "\r\n";
}

} // namespace

void shootOnlineWindows(const QString& outputFolder) {
    WebPages::prepare();
    // The browser engine keeps its sandbox, which refuses root: no browser shots then.
    const bool browserShots = ::geteuid() != 0;
    // The silent server accepts the connection but never answers. The feedback window therefore
    // shows its busy panel at 800 ms, and once Timer1 stops (waiting up to 5 s) it shows the
    // time-out text.
    ReplyServer silent({});
    if (browserShots) {
        frmFeedBack feedback(nullptr, silent.address(QStringLiteral("/service/feedback.asp")), 1500);
        feedback.show();
        waitUntil([] { return false; }, 800);
        grab(feedback, outputFolder, QStringLiteral("frmFeedBack_busy"));
        waitUntil([&] { return !feedback.Timer1.isActive(); }, 5000);
        grab(feedback, outputFolder, QStringLiteral("frmFeedBack_timeout"));
    }
    ReplyServer page("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                     "<html><body><h3>最新公告</h3><p>2026年12月1日：系统发布 2.01 版本。</p></body></html>");
    if (browserShots) {
        frmNews news(nullptr, page.address(QStringLiteral("/news/")));
        news.show();
        // The wait lasts until the web view is visible, up to 10 s, then another 1.5 s so the page
        // can render before the grab.
        waitUntil([&] { return control<QWebEngineView>(&news, QStringLiteral("Web"))->isVisible(); }, 10000);
        waitUntil([] { return false; }, 1500);
        grab(news, outputFolder, QStringLiteral("frmNews_page"));
    }

    QTemporaryDir folder;
    // The ini path lies in the temporary folder and is shared by every update check below.
    const QString iniPath = folder.filePath(QStringLiteral("News/CQ.ini"));
    const struct {
        QByteArray reply;
        int timeLimitMs;
        const char* name;
    } checks[] = {
        {versionReply("2.01", "http://www.dravolen.com/download/Tenvora201.exe"), 20000,
         "frmNewVersion_newer"},
        {versionReply("2.00", ""), 20000, "frmNewVersion_latest"},
        {"HTTP/1.0 404 Not Found\r\n\r\n", 20000, "frmNewVersion_failed"},
        {{}, 800, "frmNewVersion_timeout"},
    };
    for (const auto& check : checks) {
        // Each case gets its own server and window, both destroyed at the end of the pass. The
        // shot waits until the check's outcome is no longer Running, for up to 5 s.
        ReplyServer server(check.reply);
        frmNewVersion window(nullptr, server.address(QStringLiteral("/service/version.txt")), iniPath,
                             check.timeLimitMs);
        window.show();
        waitUntil([&] { return window.check().result().outcome != UpdateCheck::Outcome::Running; }, 5000);
        grab(window, outputFolder, QString::fromLatin1(check.name));
    }
    {
        // With a silent server and the default limit, the shot after 700 ms catches the window
        // while it is still connecting.
        ReplyServer server({});
        frmNewVersion window(nullptr, server.address(QStringLiteral("/service/version.txt")), iniPath);
        window.show();
        waitUntil([] { return false; }, 700);
        grab(window, outputFolder, QStringLiteral("frmNewVersion_connecting"));
    }
}
