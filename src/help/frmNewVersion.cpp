/*
 * Runs the update check in a small window. The constructor builds the widgets, places the window
 * and arms tmrStart. 300 ms later connectServer shows the busy bar, starts Timer1 to move it and
 * starts m_check. UpdateCheck::finished leads to showVersionResult, which stops the bar and shows
 * the outcome; it fills lblUrl only for a newer version with an accepted link. The link label is
 * driven through eventFilter. done stops both timers and cancels the check, so closing the window
 * at any stage stops the bar and the delayed start.
 */
#include "frmNewVersion.h"

#include "AppState.h"
#include "ControlName.h"
#include "Desktop.h"
#include "Help.h"
#include "MessageBox.h"
#include "WindowGeometry.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Bar chunks; the link at rest; the newer-version text; failures, which also colour the link while
// the mouse is over it.
const QColor kBarColour(0x0A, 0x24, 0x6A);
const QColor kLinkColour(0xC0, 0x40, 0x00);
const QColor kNewerColour(0x00, 0x00, 0xFF);
const QColor kFailureColour(0xFF, 0x00, 0x00);

QString connectingText() {
    return QStringLiteral("正在连接服务器...");
}

} // namespace

frmNewVersion::frmNewVersion(QWidget* owner, const QUrl& versionAddress, const QString& iniPath,
                             int timeLimitMs)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_check(versionAddress, iniPath, timeLimitMs) {
    setObjectName(QStringLiteral("frmNewVersion"));
    setWindowTitle(QStringLiteral("检测新版本"));
    Help::setTopic(this, 1106);

    lblInfo = new QLabel(connectingText());
    lblInfo->setTextFormat(Qt::PlainText); // it shows the server's reply
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    lblUrl = new QLabel;
    lblUrl->setAlignment(Qt::AlignCenter);
    QFont linkFont(QStringLiteral("宋体"), 9);
    linkFont.setUnderline(true);
    lblUrl->setFont(linkFont);
    lblUrl->setCursor(Qt::PointingHandCursor);
    lblUrl->setTextFormat(Qt::PlainText);
    lblUrl->setVisible(false);
    // A QLabel has no click signal, so hover and click reach eventFilter through this filter.
    lblUrl->installEventFilter(this);
    setLinkColour(kLinkColour);
    ProgressBar = new QProgressBar;
    // The timer cycles the value from 0 to 8 against a maximum of 10, so the bar never fills
    // completely.
    ProgressBar->setRange(0, 10);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(12);
    ProgressBar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(kBarColour.name()));
    ProgressBar->setVisible(false);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cmdOk = new QPushButton(QStringLiteral(" 关闭(&C)"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(lblInfo);
    layout->addWidget(lblUrl);
    layout->addWidget(ProgressBar);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);
    setFixedSize(twipsToPixels(5685), twipsToPixels(2010));
    NAME_CONTROL(lblInfo);
    NAME_CONTROL(lblUrl);
    NAME_CONTROL(ProgressBar);
    NAME_CONTROL(cmdOk);

    // Centred across the screen and well above its middle.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Example: an available height of 1000 and a window height of 134 give (1000 − 134) / 2 −
        // 100 = 333. A negative result is clamped to the top edge by std::max.
        const int top = (area.height() - height()) / 2 - height() * 3 / 4;
        move(area.left() + (area.width() - width()) / 2, area.top() + std::max(0, top));
    }

    // Ticks every 200 ms. With values 0 to 8, one sweep of the bar takes nine ticks, or 1.8 s.
    Timer1.setInterval(200);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        const int next = ProgressBar->value() + 1;
        ProgressBar->setValue(next > 8 ? 0 : next);
    });
    // The check starts from the event loop 300 ms after construction, not inside the constructor.
    tmrStart.setSingleShot(true);
    tmrStart.setInterval(300);
    connect(&tmrStart, &QTimer::timeout, this, &frmNewVersion::connectServer);
    connect(&m_check, &UpdateCheck::finished, this, &frmNewVersion::showVersionResult);
    tmrStart.start();
}

// The static QPointer clears itself when the window deletes on close, so a call after that builds
// a new window. A call while one is open passes the existing window to bringToFront and ignores
// `owner`.
void frmNewVersion::open(QWidget* owner) {
    static QPointer<frmNewVersion> window;
    if (!window) {
        window = new frmNewVersion(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringToFront(window);
}

// Shows the bar before starting the check, so it moves while the request is outstanding.
void frmNewVersion::connectServer() {
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);
    Timer1.start();
    setInfo(connectingText());
    m_check.start();
}

void frmNewVersion::showVersionResult() {
    Timer1.stop();
    ProgressBar->setVisible(false);
    const UpdateCheck::Result& result = m_check.result();
    switch (result.outcome) {
    case UpdateCheck::Outcome::Newer:
        setInfo(QStringLiteral("检测到新版本:") + result.version + QStringLiteral("   发布日期:") +
                    result.date,
                kNewerColour);
        // Only a web address is offered; anything else could start a program.
        if (UpdateCheck::isDownloadLink(result.downloadUrl)) {
            // Kept only for an accepted link. An empty downloadUrl makes eventFilter ignore clicks
            // on the label.
            downloadUrl = result.downloadUrl;
            lblUrl->setText(downloadUrl);
            lblUrl->setVisible(true);
        }
        break;
    case UpdateCheck::Outcome::UpToDate:
        setInfo(QStringLiteral("当前版本(") + softVersion + QStringLiteral(")是最新版本, 发布日期:") +
                result.date);
        break;
    case UpdateCheck::Outcome::Failed:
        setInfo(result.failure, kFailureColour);
        // A server that cannot be reached is told in a box as well; the bar is stopped
        // first, so that nothing behind the box still claims to be connecting.
        if (result.unreachable)
            MessageBox::information(result.failure, QStringLiteral("错误"));
        break;
    case UpdateCheck::Outcome::Running:
        break;
    }
}

// An invalid colour, which is the default, restores the window's own text colour and undoes an
// earlier red or blue.
void frmNewVersion::setInfo(const QString& text, const QColor& colour) {
    lblInfo->setText(text);
    QPalette palette = lblInfo->palette();
    palette.setColor(QPalette::WindowText,
                     colour.isValid() ? colour : this->palette().color(QPalette::WindowText));
    lblInfo->setPalette(palette);
}

void frmNewVersion::setLinkColour(const QColor& colour) {
    QPalette palette = lblUrl->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblUrl->setPalette(palette);
}

bool frmNewVersion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblUrl) {
        if (event->type() == QEvent::Enter)
            setLinkColour(kFailureColour);
        else if (event->type() == QEvent::Leave)
            setLinkColour(kLinkColour);
        else if (event->type() == QEvent::MouseButtonRelease && !downloadUrl.isEmpty()) {
            // A copy, so the failure callback needs nothing from the window, which may be gone by
            // the time it runs.
            const QString address = downloadUrl;
            Desktop::instance().openUrlChecked(QUrl(address), [address] {
                MessageBox::error(QStringLiteral("无法打开下载地址：") + address, QStringLiteral("错误"));
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Stopping tmrStart here keeps a window closed within its first 300 ms from ever starting the
// check.
void frmNewVersion::done(int result) {
    Timer1.stop();
    tmrStart.stop();
    m_check.cancel();
    QDialog::done(result);
}
