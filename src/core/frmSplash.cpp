#include "frmSplash.h"

#include "DataFile.h"
#include "ProgramEnd.h"
#include "ProgressForNextFrame.h"
#include "frmLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QSize kStripSize(150, 19);
// Room for the key change's texts and its progress bar.
const QSize kRekeySize(360, 64);

// What the window says during each step of the key change.
QString rekeyText(DataFileRekey::Step step) {
    switch (step) {
    case DataFileRekey::Step::WriteKey:
        return QStringLiteral("正在更换数据文件的密钥：生成密钥...");
    case DataFileRekey::Step::Copy:
        return QStringLiteral("正在更换数据文件的密钥：加密数据...");
    case DataFileRekey::Step::Sync:
        return QStringLiteral("正在更换数据文件的密钥：写入磁盘...");
    case DataFileRekey::Step::Check:
        return QStringLiteral("正在更换数据文件的密钥：检查新文件...");
    case DataFileRekey::Step::Replace:
        return QStringLiteral("正在更换数据文件的密钥：替换数据文件...");
    }
    return {};
}

} // namespace

frmSplash::frmSplash(const Session& session, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_session(session)
    , lbl(new QLabel(this))
    , ProgressBar1(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    setPalette(colours);

    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setFont(QFont(QStringLiteral("Arial"), 9));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(lbl);
    layout->addWidget(ProgressBar1);
    setFixedSize(kStripSize);
    centreOnScreen();

    Timer1.setInterval(150);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::onTick);
}

void frmSplash::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::showInFrontOfLogin() {
    // Owned by the login window, so that it stays in front of it; showing it
    // again maps it above the window that was shown after it.
    if (parentWidget() != m_login) {
        setParent(m_login, windowFlags());
        centreOnScreen();
    }
    show();
    raise();
}

void frmSplash::setLabelText(const QString& text) {
    lbl->setText(text);
    repaint();
}

void frmSplash::showRekeyProgress(DataFileRekey::Step step, int permille) {
    showStepProgress(rekeyText(step), permille);
}

void frmSplash::showStepProgress(const QString& step, int permille) {
    if (ProgressBar1->isHidden()) {
        layout()->setContentsMargins(12, 8, 12, 8);
        ProgressBar1->setVisible(true);
        setFixedSize(kRekeySize);
        centreOnScreen();
    }
    // Painted by the event loop, which runs on while the work goes on off its thread.
    lbl->setText(step);
    setProgressForNextFrame(ProgressBar1, permille);
}

void frmSplash::endRekeyProgress() {
    if (ProgressBar1->isHidden())
        return;
    ProgressBar1->setVisible(false);
    layout()->setContentsMargins(0, 0, 0, 0);
    setFixedSize(kStripSize);
    centreOnScreen();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    // The start-up is still at work on this window's behalf.
    if (m_openingDataFile) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmSplash::start() {
    QCoreApplication::processEvents();
    setAppPath();
    show();
    setLabelText(QStringLiteral("Loading"));

    m_openingDataFile = true;
    const DataFileResult opened = openDataFile(
        m_session.connectionSlot(), 1, nullptr,
        [this](DataFileRekey::Step step, int permille) { showRekeyProgress(step, permille); },
        [this](const QString& step, int permille) { showStepProgress(step, permille); });
    m_openingDataFile = false;
    endRekeyProgress();
    if (opened != DataFileResult::Opened) {
        ProgramEnd::request(1);
        close();
        return;
    }

    m_login = new frmLogin(m_session);
    m_login->setAttribute(Qt::WA_DeleteOnClose); // each start-up makes its own
    if (!m_login->loadWindow()) {
        delete m_login;
        m_login = nullptr;
        close();
        return;
    }
    emit loginLoaded(m_login);
    m_login->setEnabled(false);
    m_login->show();
    showInFrontOfLogin();
    // Ticks are counted only from here on, so that no box of the login window's
    // load can let the splash enable a window that is still loading.
    Timer1.start();
}

void frmSplash::onTick() {
    ++m_ticks;
    setLabelText(QStringLiteral("Loading") + QString(m_ticks, u'.'));
    if (!m_login)
        return;
    if (m_ticks == 1) {
        m_login->show();
        showInFrontOfLogin();
    }
    if (m_ticks >= 4) {
        Timer1.stop();
        m_login->allowLogin();
        close();
    }
}
