#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <optional>

class QTcpSocket;

// Asks the maker's web server for the newest published version: one plain
// HTTP/1.0 request for the version file, the whole reply read until the server
// closes, its [CQ] section kept as Support/News/CQ.ini and compared with the
// program's own version. Nothing is downloaded or run.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeLimitMs = 20000;

    enum class Outcome { Running, Newer, UpToDate, Failed };
    struct Result {
        Outcome outcome = Outcome::Running;
        QString version;
        QString date;
        QString downloadUrl;
        QString failure;          // the text the user reads when the check failed
        bool unreachable = false; // failed before a connection to the server stood
    };

    // The whole check, from connecting to the last byte, ends after
    // `timeLimitMs` of elapsed time.
    UpdateCheck(const QUrl& versionAddress, const QString& iniPath, int timeLimitMs = kDefaultTimeLimitMs,
                QObject* parent = nullptr);
    ~UpdateCheck() override;

    void start();
    // Closes the connection; no result follows.
    void cancel();
    const Result& result() const { return m_result; }

    // The version file's address from the settings, and where its copy is kept.
    static QUrl settingsAddress();
    static QString settingsIniPath();

    static QByteArray request(const QUrl& address);
    // Compares two versions number by number ("10.00" is newer than "2.10");
    // nothing when either is no version.
    static std::optional<int> compareVersions(const QString& published, const QString& own);
    // Only http and https addresses on the maker's host (from the settings), on
    // their scheme's default port, are offered as download links.
    static bool isDownloadLink(const QString& text);
    // Judges a whole reply, writing its [CQ] section to `iniPath` when there is one.
    static Result evaluateReply(const QByteArray& reply, const QString& iniPath);

    static QString timeOutText();

signals:
    void finished();

private:
    void sendRequest();
    void readArrived();
    void replyEnded();
    void connectionFailed();
    void finish(Result result);

    QUrl m_address;
    QString m_iniPath;
    QTcpSocket* m_socket = nullptr;
    QTimer m_deadline;
    QByteArray m_reply;
    bool m_connected = false;
    Result m_result;
};
