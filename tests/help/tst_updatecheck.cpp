#include "Controls.h"
#include "MessageBoxRecorder.h"
#include "RecordingDesktop.h"
#include "TestDataFile.h"
#include "UpdateCheck.h"
#include "frmNewVersion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// The window's controls by name.
namespace {

// Finds the window's progress bar through its object name, the same way the tests find lblUrl.
QProgressBar* ProgressBar(const QObject* window) {
    return control<QProgressBar>(window, QStringLiteral("ProgressBar"));
}

// Finds the label where the window writes its connecting text, its result or its failure.
QLabel* lblInfo(const QObject* window) {
    return control<QLabel>(window, QStringLiteral("lblInfo"));
}

} // namespace

// A version server of the test's own on 127.0.0.1: it reads the request, then
// writes the reply in the given pieces, a moment apart, and closes; with no
// pieces it stays silent and keeps the connection open.
class VersionServer : public QObject {
    Q_OBJECT
public:
    // listen() is given no port, so the system picks a free one and address() reads it back; tests
    // can therefore run side by side without a fixed port.
    explicit VersionServer(QList<QByteArray> pieces)
        : m_pieces(std::move(pieces)) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                request += socket->readAll();
                // Replies only once the request's blank line has arrived, so the check's whole
                // request is read before the first byte goes back; with no pieces the server never
                // writes and never closes.
                if (request.endsWith("\r\n\r\n") && !m_pieces.isEmpty())
                    writeNext(socket, 0);
            });
            // Tells the timeout and close tests that the check dropped its end of the connection.
            connect(socket, &QTcpSocket::disconnected, this, [this] { clientLeft = true; });
        });
    }
    // Builds the address from the port actually bound, with the same path as the built-in default.
    QUrl address() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/service/version.txt").arg(m_server.serverPort()));
    }

    // Everything the client sent, kept so a test can compare the exact request bytes.
    QByteArray request;
    bool clientLeft = false;

private:
    // Writes one piece, then comes back 30 ms later through a single-shot timer tied to the
    // socket, so the timer is dropped if the socket goes away; for four pieces the writes come at
    // about 0, 30, 60 and 90 ms and the close at about 120 ms.
    void writeNext(QTcpSocket* socket, int index) {
        if (index == m_pieces.size()) {
            // Closing after the last piece is what ends a body that has no Content-Length.
            socket->disconnectFromHost();
            return;
        }
        socket->write(m_pieces.at(index));
        socket->flush();
        QTimer::singleShot(30, socket, [this, socket, index] { writeNext(socket, index + 1); });
    }

    QTcpServer m_server;
    QList<QByteArray> m_pieces;
};

class tst_UpdateCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // The News folder is not created here, so the check itself must make it before it can write
    // the file.
    QString iniPath() const { return m_folder.filePath(QStringLiteral("News/CQ.ini")); }
    QByteArray iniBytes() const {
        QFile file(iniPath());
        // Gives an empty array when the file is missing, which is how an empty savedIni means that
        // no file was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An HTTP/1.0 reply with no Content-Length, whose body ends only when VersionServer closes the
    // connection.
    static QByteArray okReply(const QByteArray& body) {
        return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
    }

private slots:
    // Runs before every data row as well as before every test function, so one row's saved file
    // cannot leak into the next row.
    void init() { QFile::remove(iniPath()); }

    void replies_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("failure");
        // Each saved file expected below is the body from its [CQ] line onward plus one extra
        // CRLF; any lines before [CQ] are dropped.
        QTest::addColumn<QByteArray>("savedIni"); // empty: CQ.ini is not written

        const QByteArray newer =
            "[CQ]\r\nVersion=2.01\r\nDate=2025-03-01\r\nDownloadUrl=https://dl.example.com/t.exe\r\n";
        // Outcomes are carried as ints because the data table holds them in an int column.
        const int Newer = int(UpdateCheck::Outcome::Newer);
        const int UpToDate = int(UpdateCheck::Outcome::UpToDate);
        const int Failed = int(UpdateCheck::Outcome::Failed);
        const QString noVersion = QStringLiteral("服务器的回复中没有版本信息，无法检测新版本！");
        // The '; published' line comes before [CQ], so the expected file starts at [CQ] and ends
        // with the added CRLF.
        QTest::newRow("newer; the header lines are not saved")
            << QList<QByteArray>{okReply("; published\r\n" + newer)} << Newer << "2.01"
            << "2025-03-01"
            << "" << newer + "\r\n";
        // Compared as text, '10.00' would sort before '2.00'; this row requires a numeric
        // comparison against the program's own 2.00, which the 'equal' row shows to be its
        // version.
        QTest::newRow("10.00 is newer than 2.00")
            << QList<QByteArray>{okReply("[CQ]\r\nVersion=10.00\r\nDate=2030-01-01\r\n")} << Newer << "10.00"
            << "2030-01-01"
            << "" << QByteArray("[CQ]\r\nVersion=10.00\r\nDate=2030-01-01\r\n\r\n");
        QTest::newRow("equal") << QList<QByteArray>{okReply("[CQ]\r\nVersion=2.00\r\nDate=2024-01-01\r\n")}
                               << UpToDate << "2.00"
                               << "2024-01-01"
                               << "" << QByteArray("[CQ]\r\nVersion=2.00\r\nDate=2024-01-01\r\n\r\n");
        QTest::newRow("older") << QList<QByteArray>{okReply("[CQ]\r\nVersion=1.99\r\nDate=2023-01-01\r\n")}
                               << UpToDate << "1.99"
                               << "2023-01-01"
                               << "" << QByteArray("[CQ]\r\nVersion=1.99\r\nDate=2023-01-01\r\n\r\n");
        // Content-Length 63 is the body's size: 6 bytes for '[CQ]\r\n', 14 for the Version line,
        // 17 for the Date line and 26 for the DownloadUrl line. The header is split mid-word, so
        // the check must keep reading past each write until all 63 bytes are in.
        QTest::newRow("split over several writes, read to the end")
            << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Le", "ngth: 63\r\n\r\n[CQ]\r\nVer",
                                 "sion=2.01\r\nDate=2025-03-01\r\nDownloadUrl=", "http://x.cn/\r\n"}
            << Newer << "2.01"
            << "2025-03-01"
            << ""
            << QByteArray("[CQ]\r\nVersion=2.01\r\nDate=2025-03-01\r\nDownloadUrl=http://x.cn/\r\n\r\n");
        // The page of a non-200 reply is never parsed or saved, even though it holds a [CQ]
        // section with a newer version.
        QTest::newRow("404 with a [CQ] in its page")
            << QList<QByteArray>{"HTTP/1.1 404 Not Found\r\n\r\n<html>[CQ]\r\nVersion=9.00\r\n</html>"}
            << Failed << ""
            << "" << QStringLiteral("服务器返回错误(HTTP 404)，无法检测新版本！") << QByteArray();
        // A reply with a [CQ] section is saved even when it has no Version line, so saving happens
        // before the version is read.
        QTest::newRow("no Version") << QList<QByteArray>{okReply("[CQ]\r\nDate=2025-03-01\r\n")} << Failed
                                    << ""
                                    << "" << noVersion << QByteArray("[CQ]\r\nDate=2025-03-01\r\n\r\n");
        QTest::newRow("no [CQ]") << QList<QByteArray>{okReply("Version=3.00\r\n")} << Failed << ""
                                 << "" << noVersion << QByteArray();
        // Without an HTTP status line the reply is rejected as unrecognised and nothing is saved.
        QTest::newRow("not HTTP") << QList<QByteArray>{QByteArray("[CQ]\r\nVersion=3.00\r\n")} << Failed << ""
                                  << "" << QStringLiteral("服务器的回复无法识别，无法检测新版本！")
                                  << QByteArray();
        // Content-Length promises 400 bytes, but the server closes after far fewer, so the check
        // must treat the reply as incomplete instead of parsing what came.
        QTest::newRow("cut short")
            << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 400\r\n\r\n[CQ]\r\nVersion=2.01\r\n"}
            << Failed << ""
            << "" << QStringLiteral("服务器的回复不完整，无法检测新版本！") << QByteArray();
        // The file is still saved here, and the failure text quotes the bad version as it arrived.
        QTest::newRow("a version that is no number")
            << QList<QByteArray>{okReply("[CQ]\r\nVersion=新版\r\n")} << Failed << ""
            << "" << QStringLiteral("服务器发布的版本号(新版)无法识别，无法检测新版本！")
            << QByteArray("[CQ]\r\nVersion=新版\r\n\r\n");
    }
    void replies() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, outcome);
        QFETCH(QString, version);
        QFETCH(QString, date);
        QFETCH(QString, failure);
        QFETCH(QByteArray, savedIni);
        VersionServer server(pieces);
        UpdateCheck check(server.address(), iniPath());
        QSignalSpy finished(&check, &UpdateCheck::finished);
        check.start();
        // Exactly one finished signal is expected; a second emission would make the count 2 and
        // fail the wait.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(int(check.result().outcome), outcome);
        QCOMPARE(check.result().failure, failure);
        // Version and date are compared only when the check did not fail, because the failing rows
        // list them as empty.
        if (outcome != int(UpdateCheck::Outcome::Failed)) {
            QCOMPARE(check.result().version, version);
            QCOMPARE(check.result().date, date);
        }
        QCOMPARE(iniBytes(), savedIni);
        // A saved CQ.ini must give the group and others neither read nor write permission.
        if (!savedIni.isEmpty())
            QCOMPARE(QFile::permissions(iniPath()) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                      QFileDevice::ReadOther | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
        // iniBytes() is also empty for a file that exists but is empty, so this line also requires
        // that no file at all is created when nothing is saved.
        QVERIFY(!QFile::exists(iniPath()) || !savedIni.isEmpty());
    }

    void requestGoesToTheSettingsHostWithAHostHeader() {
        VersionServer server({okReply("[CQ]\r\nVersion=2.00\r\n")});
        UpdateCheck check(server.address(), iniPath());
        QSignalSpy finished(&check, &UpdateCheck::finished);
        check.start();
        QTRY_COMPARE(finished.size(), 1);
        const QByteArray port = QByteArray::number(server.address().port());
        // The request puts the full address in the request line, as is done for proxies, and sends
        // a Host header that carries the non-default port.
        QCOMPARE(server.request, "GET http://127.0.0.1:" + port + "/service/version.txt HTTP/1.0\r\n" +
                                     "Host: 127.0.0.1:" + port + "\r\nAccept: */*\r\n\r\n");
        // request() is static, so it can be checked without a server; on the default port the Host
        // header drops the port.
        QCOMPARE(UpdateCheck::request(QUrl(QStringLiteral("http://www.dravolen.com/service/version.txt"))),
                 QByteArray("GET http://www.dravolen.com/service/version.txt HTTP/1.0\r\n"
                            "Host: www.dravolen.com\r\nAccept: */*\r\n\r\n"));
    }

    void addressFromTheSettings() {
        // TestDataFile supplies the support folder where the settings file and News/CQ.ini are
        // looked up.
        TestDataFile program(false);
        // With no settings file, the built-in address is used.
        QCOMPARE(UpdateCheck::settingsAddress(),
                 QUrl(QStringLiteral("http://www.dravolen.com/service/version.txt")));
        QCOMPARE(UpdateCheck::settingsIniPath(), program.supportFolder() + QStringLiteral("News/CQ.ini"));
        QFile settings(program.supportFolder() + QStringLiteral("Tenvora.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // A Host under [Online] replaces only the scheme, host and port; the default path
        // 'service/version.txt' is added after its trailing slash.
        settings.write("[Online]\nHost=http://intranet.example:8080/\n");
        settings.close();
        QCOMPARE(UpdateCheck::settingsAddress(),
                 QUrl(QStringLiteral("http://intranet.example:8080/service/version.txt")));
        QVERIFY(settings.open(QIODevice::Append));
        // Appended to the same [Online] section, VersionUrl wins over Host and is used whole, path
        // included.
        settings.write("VersionUrl=http://10.0.0.5/tenvora/ver.txt\n");
        settings.close();
        QCOMPARE(UpdateCheck::settingsAddress(), QUrl(QStringLiteral("http://10.0.0.5/tenvora/ver.txt")));
    }

    void silenceEndsAtTheTimeLimit() {
        VersionServer server({});
        // The third argument is the time limit in milliseconds; the server never replies, so only
        // this limit can end the check.
        UpdateCheck check(server.address(), iniPath(), 300);
        QSignalSpy finished(&check, &UpdateCheck::finished);
        QElapsedTimer elapsed;
        elapsed.start();
        check.start();
        QTRY_COMPARE(finished.size(), 1);
        // 290 rather than 300 leaves room for a timer that fires slightly early.
        QVERIFY(elapsed.elapsed() >= 290);
        QCOMPARE(int(check.result().outcome), int(UpdateCheck::Outcome::Failed));
        QCOMPARE(check.result().failure, QStringLiteral("连接超时，请关闭本窗体，然后重新检测！"));
        // On timeout the check must close its connection, not leave the socket open behind it.
        QTRY_VERIFY(server.clientLeft);
        QVERIFY(!QFile::exists(iniPath()));
    }

    void refusedConnectionFails() {
        // Listening and then closing gives a port where nothing listens, so the connection is
        // refused at once.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        UpdateCheck check(QUrl(QStringLiteral("http://127.0.0.1:%1/v.txt").arg(port)), iniPath());
        QSignalSpy finished(&check, &UpdateCheck::finished);
        check.start();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(check.result().failure.startsWith(QStringLiteral("无法连接服务器：")));
    }

    void onlyPlainHttpAddressesAreAsked() {
        UpdateCheck check(QUrl(QStringLiteral("ftp://127.0.0.1/v.txt")), iniPath());
        // An address that is not plain http fails inside start() itself: the result is read at
        // once, with no wait for a signal.
        check.start();
        QCOMPARE(int(check.result().outcome), int(UpdateCheck::Outcome::Failed));
        QCOMPARE(check.result().failure, QStringLiteral("版本检测地址无效：ftp://127.0.0.1/v.txt"));
    }

    void versionsCompareAsNumbers_data() {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("own");
        // compareVersions returns an empty optional for a version that is not a number;
        // value_or(2) turns that into 2, so the table can hold it as an int.
        QTest::addColumn<int>("order"); // 2: no version
        QTest::newRow("10.00 after 2.10") << "10.00"
                                          << "2.10" << 1;
        QTest::newRow("2.10 after 2.00") << "2.10"
                                         << "2.00" << 1;
        QTest::newRow("2.01 after 2.00") << "2.01"
                                         << "2.00" << 1;
        QTest::newRow("equal") << "2.00"
                               << "2.00" << 0;
        // Each dot-separated part is compared as a number, so leading zeros and the number of
        // digits in a part do not matter: 02.00 equals 2.0.
        QTest::newRow("leading zeros") << "02.00"
                                       << "2.0" << 0;
        QTest::newRow("older") << "1.99"
                               << "2.00" << -1;
        // With equal leading parts, the version with an extra part is the newer one.
        QTest::newRow("longer numbers") << "2.00.1"
                                        << "2.00" << 1;
        // A part far beyond 64 bits must still compare as a larger number instead of being
        // rejected as unreadable.
        QTest::newRow("huge number") << "123456789012345678901234567890.0"
                                     << "2.00" << 1;
        QTest::newRow("text") << "v2.01"
                              << "2.00" << 2;
        QTest::newRow("empty") << ""
                               << "2.00" << 2;
    }
    void versionsCompareAsNumbers() {
        QFETCH(QString, published);
        QFETCH(QString, own);
        QFETCH(int, order);
        const std::optional<int> result = UpdateCheck::compareVersions(published, own);
        QCOMPARE(result.value_or(2), order);
    }

    void downloadLinks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        // Only http and https to the maker's host, on no port or on the scheme's own port (80 or
        // 443), and with no user part, are offered as a link; the scheme and host match in any
        // letter case.
        QTest::newRow("http") << "http://www.dravolen.com/setup.exe" << true;
        QTest::newRow("https") << "HTTPS://WWW.Dravolen.com/" << true;
        QTest::newRow("http on its own port") << "http://www.dravolen.com:80/setup.exe" << true;
        QTest::newRow("https on its own port") << "https://www.dravolen.com:443/setup.exe" << true;
        QTest::newRow("another port") << "http://www.dravolen.com:8080/setup.exe" << false;
        QTest::newRow("https on the http port") << "https://www.dravolen.com:80/setup.exe" << false;
        QTest::newRow("http on the https port") << "http://www.dravolen.com:443/setup.exe" << false;
        // 65616 is outside the range 0 to 65535, so the address does not parse as a valid port and
        // is refused.
        QTest::newRow("port out of range") << "http://www.dravolen.com:65616/setup.exe" << false;
        QTest::newRow("another host") << "https://dl.example.com/setup.exe" << false;
        // The host must match whole, not just end with the maker's name.
        QTest::newRow("a host that only ends like the maker's") << "https://evil-www.dravolen.com/" << false;
        // Here the maker's name is only the user part; the real host is the one after '@'.
        QTest::newRow("the maker's name as user") << "https://www.dravolen.com@dl.example.com/" << false;
        QTest::newRow("a user before the maker's host") << "https://x@www.dravolen.com/" << false;
        QTest::newRow("file") << "file:///bin/sh" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("no scheme") << "www.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void downloadLinks() {
        QFETCH(QString, text);
        QFETCH(bool, offered);
        QCOMPARE(UpdateCheck::isDownloadLink(text), offered);
    }

    // The window: the result texts, the link and what a click on it opens.
    void windowShowsTheResult_data() {
        // The reply is a single write, sent when the request ends.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QColor>("colour");
        // The colour column uses an invalid QColor to mean the window's normal text colour, as the
        // comparison below shows.
        QTest::addColumn<QString>("link"); // empty: no link shown
        QTest::newRow("newer")
            << okReply(
                   "[CQ]\r\nVersion=2.01\r\nDate=2025-03-01\r\nDownloadUrl=http://www.dravolen.com/t.exe\r\n")
            << QStringLiteral("检测到新版本:2.01   发布日期:2025-03-01") << QColor(Qt::blue)
            << "http://www.dravolen.com/t.exe";
        // A newer version is still announced when its link is refused; only the link is hidden.
        QTest::newRow("newer with a link to another host")
            << okReply("[CQ]\r\nVersion=2.01\r\nDate=2025-03-01\r\nDownloadUrl=http://x.cn/t.exe\r\n")
            << QStringLiteral("检测到新版本:2.01   发布日期:2025-03-01") << QColor(Qt::blue) << "";
        QTest::newRow("newer with a link that is no web address")
            << okReply("[CQ]\r\nVersion=2.01\r\nDate=2025-03-01\r\nDownloadUrl=file:///bin/sh\r\n")
            << QStringLiteral("检测到新版本:2.01   发布日期:2025-03-01") << QColor(Qt::blue) << "";
        // Up to date leaves the label in the window's normal colour; a failure turns it red.
        QTest::newRow("up to date") << okReply("[CQ]\r\nVersion=2.00\r\nDate=2024-01-01\r\n")
                                    << QStringLiteral("当前版本(2.00)是最新版本, 发布日期:2024-01-01")
                                    << QColor() << "";
        QTest::newRow("failure") << QByteArray("HTTP/1.0 500 Oops\r\n\r\n")
                                 << QStringLiteral("服务器返回错误(HTTP 500)，无法检测新版本！")
                                 << QColor(Qt::red) << "";
    }
    void windowShowsTheResult() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, info);
        QFETCH(QColor, colour);
        QFETCH(QString, link);
        // RecordingDesktop records the addresses that would be opened instead of opening them.
        RecordingDesktop desktop;
        MessageBoxRecorder boxes; // an answer, even a failing one, is told in the window alone
        VersionServer server({reply});
        frmNewVersion window(nullptr, server.address(), iniPath());
        window.show();
        // The connecting text is already set when show() returns, before any reply can arrive.
        QCOMPARE(lblInfo(&window)->text(), QStringLiteral("正在连接服务器..."));
        QTRY_COMPARE(lblInfo(&window)->text(), info);
        QVERIFY(!ProgressBar(&window)->isVisible());
        QCOMPARE(lblInfo(&window)->palette().color(QPalette::WindowText),
                 colour.isValid() ? colour : window.palette().color(QPalette::WindowText));
        QCOMPARE(control<QLabel>(&window, QStringLiteral("lblUrl"))->isVisible(), !link.isEmpty());
        // The label is clicked even when hidden, to prove that a hidden link opens nothing.
        QTest::mouseClick(control<QLabel>(&window, QStringLiteral("lblUrl")), Qt::LeftButton);
        QCOMPARE(desktop.openedUrls(), link.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(link)});
        // Neither the result nor the click closes the window.
        QVERIFY(window.isVisible());
        QVERIFY(boxes.shown().isEmpty());
    }

    // A server that cannot be reached: a box titled "错误" says why, and the window stops
    // the bar and no longer says it is connecting.
    void windowReportsAServerItCannotReach() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        MessageBoxRecorder boxes;
        frmNewVersion window(nullptr, QUrl(QStringLiteral("http://127.0.0.1:%1/v.txt").arg(port)), iniPath());
        // Starts as true, so the check fails unless the callback runs while the box is shown and
        // finds the timer stopped and the bar hidden.
        bool barMovedBehindTheBox = true;
        boxes.whileShown([&](const MessageBox::Request&) {
            barMovedBehindTheBox = window.Timer1.isActive() || ProgressBar(&window)->isVisible();
        });
        window.show();
        QTRY_COMPARE(boxes.shown().size(), 1);
        QVERIFY(!barMovedBehindTheBox);
        const MessageBox::Request& box = boxes.shown().constFirst();
        QCOMPARE(box.title, QStringLiteral("错误"));
        // The box is titled as an error but shows the information icon.
        QCOMPARE(int(box.icon), int(MessageBox::Icon::Information));
        QVERIFY2(box.text.startsWith(QStringLiteral("无法连接服务器：")), qPrintable(box.text));
        // The label keeps the same text as the box after the box is closed.
        QCOMPARE(lblInfo(&window)->text(), box.text);
        QVERIFY(!ProgressBar(&window)->isVisible());
        QVERIFY(window.isVisible());
    }

    void windowTimesOutAndClosingEndsTheCheck() {
        VersionServer server({});
        {
            // A 400 ms limit; the bar is shown while the check waits and hidden when the limit
            // passes.
            frmNewVersion window(nullptr, server.address(), iniPath(), 400);
            window.show();
            QTRY_VERIFY(ProgressBar(&window)->isVisible());
            QTRY_COMPARE(lblInfo(&window)->text(), QStringLiteral("连接超时，请关闭本窗体，然后重新检测！"));
            QCOMPARE(lblInfo(&window)->palette().color(QPalette::WindowText), QColor(Qt::red));
            QVERIFY(!ProgressBar(&window)->isVisible());
            QVERIFY(window.isVisible());
        }
        // A second server that never answers, to test closing the window while a check is still
        // running.
        VersionServer second({});
        frmNewVersion window(nullptr, second.address(), iniPath());
        window.show();
        // Waits until the request has arrived, so the check is in progress when Escape is pressed.
        QTRY_VERIFY(!second.request.isEmpty());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Closing the window must close the check's connection as well.
        QTRY_VERIFY(second.clientLeft);
        // Timer1 drives the bar; it must be stopped once the window is closed.
        QVERIFY(!window.Timer1.isActive());
    }
};

// Creates the application and runs each private slot, with init() before each test.
QTEST_MAIN(tst_UpdateCheck)
#include "tst_updatecheck.moc"
