#include "frmSplash.h"

#include "DataFile.h"
#include "ProgramEnd.h"
#include "frmLogin.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , lbl(new QLabel(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    setPalette(colours);

    lbl->setAlignment(Qt::AlignCenter);
    lbl->setFont(QFont(QStringLiteral("Arial"), 9));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbl);
    setFixedSize(150, 19);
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

void frmSplash::start() {
    QCoreApplication::processEvents();
    setAppPath();
    show();
    setLabelText(QStringLiteral("Loading"));

    if (openDataFile(1) != DataFileResult::Opened) {
        ProgramEnd::request(1);
        close();
        return;
    }

    m_login = new frmLogin;
    m_login->setAttribute(Qt::WA_DeleteOnClose); // each start-up makes its own
    if (!m_login->loadWindow()) {
        delete m_login;
        m_login = nullptr;
        close();
        return;
    }
    m_login->frmLoginEnd = true;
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
