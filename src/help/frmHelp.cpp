#include "frmHelp.h"

#include "AppState.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

frmHelp::frmHelp(QWidget* parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    m_browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    resize(560, 420);
}

void frmHelp::showTopic(int topic) {
    m_topic = topic;
    const QString page = appPath + QStringLiteral("Support/Help/%1.html").arg(topic);
    QFile file(page);
    if (file.open(QIODevice::ReadOnly)) {
        m_browser->setHtml(QString::fromUtf8(file.readAll()));
    } else {
        m_browser->setPlainText(QStringLiteral("没有找到帮助主题 %1。").arg(topic));
    }
}

void frmHelp::open(int topic) {
    static QPointer<frmHelp> window;
    if (!window) {
        window = new frmHelp;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
}
