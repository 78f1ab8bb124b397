#include "UpdateCheck.h"

#include "AppError.h"
#include "AppState.h"
#include "AtomicFile.h"
#include "IniReader.h"
#include "ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// A version file is a few lines; anything far larger is not one.
constexpr qsizetype kMaxReplySize = 1024 * 1024;

UpdateCheck::Result failed(const QString& text) {
    UpdateCheck::Result result;
    result.outcome = UpdateCheck::Outcome::Failed;
    result.failure = text;
    return result;
}

QString noVersionText() {
    return QStringLiteral("服务器的回复中没有版本信息，无法检测新版本！");
}

// The digits without leading zeros, so that numbers of any length compare by
// length first and then digit by digit.
QString significantDigits(const QString& digits) {
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

} // namespace

UpdateCheck::UpdateCheck(const QUrl& versionAddress, const QString& iniPath, int timeLimitMs, QObject* parent)
    : QObject(parent)
    , m_address(versionAddress)
    , m_iniPath(iniPath) {
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    m_deadline.setInterval(timeLimitMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(failed(timeOutText())); });
}

UpdateCheck::~UpdateCheck() {
    cancel();
}

void UpdateCheck::start() {
    if (m_result.outcome != Outcome::Running || m_socket)
        return;
    if (m_address.scheme().toLower() != u"http" || m_address.host().isEmpty()) {
        finish(failed(QStringLiteral("版本检测地址无效：") + m_address.toString()));
        return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &UpdateCheck::sendRequest);
    connect(m_socket, &QTcpSocket::readyRead, this, &UpdateCheck::readArrived);
    connect(m_socket, &QTcpSocket::disconnected, this, &UpdateCheck::replyEnded);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &UpdateCheck::connectionFailed);
    m_deadline.start();
    m_socket->connectToHost(m_address.host(), quint16(m_address.port(80)));
}

void UpdateCheck::cancel() {
    m_deadline.stop();
    if (!m_socket)
        return;
    // The socket goes quietly: its last signals must not reach a check that is over.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void UpdateCheck::sendRequest() {
    m_connected = true;
    m_socket->write(request(m_address));
}

void UpdateCheck::readArrived() {
    m_reply += m_socket->readAll();
    if (m_reply.size() > kMaxReplySize)
        finish(failed(QStringLiteral("服务器的回复过长，不是版本信息，无法检测新版本！")));
}

void UpdateCheck::replyEnded() {
    if (m_result.outcome != Outcome::Running || !m_socket)
        return;
    m_reply += m_socket->readAll();
    cancel();
    finish(evaluateReply(m_reply, m_iniPath));
}

void UpdateCheck::connectionFailed() {
    // An HTTP/1.0 server ends its reply by closing; the disconnection judges it.
    if (m_socket && m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    const QString reason = m_socket ? m_socket->errorString() : QString();
    Result result = failed(
        (m_connected ? QStringLiteral("接收服务器的回复时出错：") : QStringLiteral("无法连接服务器：")) +
        reason);
    result.unreachable = !m_connected;
    finish(std::move(result));
}

void UpdateCheck::finish(Result result) {
    if (m_result.outcome != Outcome::Running)
        return;
    cancel();
    m_result = std::move(result);
    emit finished();
}

QUrl UpdateCheck::settingsAddress() {
    // The check speaks plain HTTP: a secure web host is asked on port 80.
    QUrl fallback(ProgramSettings::webHost());
    if (fallback.scheme().toLower() != u"http") {
        fallback.setScheme(QStringLiteral("http"));
        fallback.setPort(-1);
    }
    fallback.setPath(QStringLiteral("/service/version.txt"));
    return QUrl(
        ProgramSettings::value(QStringLiteral("Online"), QStringLiteral("VersionUrl"), fallback.toString()));
}

QString UpdateCheck::settingsIniPath() {
    return appPath + QStringLiteral("Support/News/CQ.ini");
}

QByteArray UpdateCheck::request(const QUrl& address) {
    QString host = address.host(QUrl::FullyEncoded);
    if (address.port() > 0 && address.port() != 80)
        host += u':' + QString::number(address.port());
    return "GET " + address.toEncoded(QUrl::RemoveFragment) + " HTTP/1.0\r\n" + "Host: " + host.toLatin1() +
           "\r\n" + "Accept: */*\r\n" + "\r\n";
}

std::optional<int> UpdateCheck::compareVersions(const QString& published, const QString& own) {
    static const QRegularExpression form(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!form.match(published).hasMatch() || !form.match(own).hasMatch())
        return std::nullopt;
    const QStringList left = published.split(u'.');
    const QStringList right = own.split(u'.');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString a = significantDigits(i < left.size() ? left.at(i) : QStringLiteral("0"));
        const QString b = significantDigits(i < right.size() ? right.at(i) : QStringLiteral("0"));
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        if (const int order = a.compare(b); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

bool UpdateCheck::isDownloadLink(const QString& text) {
    // The reply comes over plain HTTP, so anyone on the way could change it: only
    // a link to the maker's own web server is offered, not another service on its host.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QString makerHost = QUrl(ProgramSettings::webHost()).host();
    const int defaultPort = scheme == u"https" ? 443 : 80;
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && url.host().compare(makerHost, Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort) == defaultPort;
}

UpdateCheck::Result UpdateCheck::evaluateReply(const QByteArray& reply, const QString& iniPath) {
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/\\d\\.\\d +(\\d{3})"));
    qsizetype headerEnd = reply.indexOf("\r\n\r\n");
    qsizetype bodyStart = headerEnd + 4;
    if (headerEnd < 0) {
        headerEnd = reply.indexOf("\n\n");
        bodyStart = headerEnd + 2;
    }
    const QString head = QString::fromLatin1(reply.left(headerEnd < 0 ? reply.size() : headerEnd));
    const QRegularExpressionMatch status = statusLine.match(head);
    if (!status.hasMatch() || headerEnd < 0)
        return failed(QStringLiteral("服务器的回复无法识别，无法检测新版本！"));
    if (status.captured(1) != u"200")
        return failed(QStringLiteral("服务器返回错误(HTTP ") + status.captured(1) +
                      QStringLiteral(")，无法检测新版本！"));

    QByteArray body = reply.mid(bodyStart);
    static const QRegularExpression lengthHeader(QStringLiteral("^content-length:\\s*(\\d+)\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch length = lengthHeader.match(head); length.hasMatch()) {
        const qint64 expected = length.captured(1).toLongLong();
        if (body.size() < expected)
            return failed(QStringLiteral("服务器的回复不完整，无法检测新版本！"));
        body.truncate(expected);
    }

    const qsizetype section = body.indexOf("[CQ]");
    if (section < 0)
        return failed(noVersionText());
    try {
        if (!QDir().mkpath(QFileInfo(iniPath).absolutePath()))
            throw AppError(QStringLiteral("无法建立文件夹") + QFileInfo(iniPath).absolutePath(),
                           QStringLiteral("frmNewVersion"), -1);
        writeFileAtomically(iniPath, body.mid(section) + "\r\n", QStringLiteral("无法写入%1：%2"),
                            QStringLiteral("frmNewVersion"), -1, OwnerOnly);
    } catch (const AppError& error) {
        return failed(QStringLiteral("无法保存版本信息：") + error.description());
    }

    Result result;
    result.version = IniReader::value(QStringLiteral("CQ"), QStringLiteral("Version"), iniPath);
    result.date = IniReader::value(QStringLiteral("CQ"), QStringLiteral("Date"), iniPath);
    result.downloadUrl = IniReader::value(QStringLiteral("CQ"), QStringLiteral("DownloadUrl"), iniPath);
    if (result.version.isEmpty())
        return failed(noVersionText());
    const std::optional<int> order = compareVersions(result.version, softVersion);
    if (!order)
        return failed(QStringLiteral("服务器发布的版本号(") + result.version +
                      QStringLiteral(")无法识别，无法检测新版本！"));
    result.outcome = *order > 0 ? Outcome::Newer : Outcome::UpToDate;
    return result;
}

QString UpdateCheck::timeOutText() {
    return QStringLiteral("连接超时，请关闭本窗体，然后重新检测！");
}
