#include "WebPageWindow.h"

#include "ControlName.h"
#include "MakerPage.h"
#include "WindowGeometry.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
const QColor kBarColour(0x0A, 0x24, 0x6A);
const QColor kTimeOutColour(0xFF, 0x00, 0x00);
} // namespace

WebPageWindow::WebPageWindow(QWidget* owner, const QString& caption, int widthTwips, int heightTwips,
                             const QUrl& address, qint64 timeLimitMs)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
    , m_state(timeLimitMs) {
    setWindowTitle(caption);
    resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));

    Web = new QWebEngineView(this);
    Web->setPage(new MakerPage(Web));
    Web->setVisible(false);
    connect(Web, &QWebEngineView::loadStarted, this, [this] { m_busy = true; });
    connect(Web, &QWebEngineView::loadFinished, this, [this] { m_busy = false; });

    picInfo = new QFrame(this);
    picInfo->setFrameShape(QFrame::NoFrame);
    picInfo->resize(460, 90);
    lblInfo = new QLabel(WebPageState::connectingText());
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    ProgressBar = new QProgressBar;
    ProgressBar->setRange(0, 10);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(14);
    setBarColour();
    auto* panel = new QVBoxLayout(picInfo);
    panel->addWidget(lblInfo);
    panel->addWidget(ProgressBar);
    picInfo->setVisible(false);
    NAME_CONTROL(Web);
    NAME_CONTROL(picInfo);
    NAME_CONTROL(lblInfo);
    NAME_CONTROL(ProgressBar);

    // Esc closes the window even while the page has the keyboard.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);

    Timer1.setInterval(300);
    connect(&Timer1, &QTimer::timeout, this, &WebPageWindow::busyCheck);
    navigate(address);
    m_sinceLoad.start();
    Timer1.start();
}

void WebPageWindow::navigate(const QUrl& address) {
    m_busy = true;
    Web->load(address);
}

void WebPageWindow::busyCheck() {
    m_state.beat(m_busy, m_sinceLoad.elapsed());
    if (!m_state.checking())
        Timer1.stop();
    if (m_state.browserStopped())
        Web->stop();
    showState();
}

void WebPageWindow::showState() {
    Web->setVisible(m_state.browserVisible());
    picInfo->setVisible(m_state.panelVisible());
    ProgressBar->setVisible(m_state.barVisible());
    ProgressBar->setValue(m_state.barValue());
    lblInfo->setText(m_state.infoText());
    QPalette palette = lblInfo->palette();
    palette.setColor(QPalette::WindowText,
                     m_state.infoIsRed() ? kTimeOutColour : this->palette().color(QPalette::WindowText));
    lblInfo->setPalette(palette);
}

void WebPageWindow::setBarColour() {
    ProgressBar->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(kBarColour.name()));
}

void WebPageWindow::keyPressEvent(QKeyEvent* event) {
    setBarColour();
    QDialog::keyPressEvent(event);
}

void WebPageWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Web->setGeometry(rect());
    const int top = (height() - picInfo->height()) / 2 - height() / 10;
    picInfo->move((width() - picInfo->width()) / 2, std::max(0, top));
}
