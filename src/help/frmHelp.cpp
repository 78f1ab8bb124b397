#include "frmHelp.h"

#include "AppState.h"
#include "WindowGeometry.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

frmHelp::frmHelp(QWidget* parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    m_browser->setOpenExternalLinks(false);
    // The pages link to each other by file name; follow the topic shown.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        bool ok = false;
        const int shown = QFileInfo(source.toLocalFile()).completeBaseName().toInt(&ok);
        if (ok)
            m_topic = shown;
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : QStringLiteral("帮助 - ") + title);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    resize(560, 420);
}

void frmHelp::done(int result) {
    QDialog::done(result);
    giveFocusBack(parentWidget());
}

void frmHelp::showTopic(int topic) {
    m_topic = topic;
    const QString folder = appPath + QStringLiteral("Support/Help/");
    const QString page = folder + QStringLiteral("%1.html").arg(topic);
    QFile styles(folder + QStringLiteral("help.css"));
    if (styles.open(QIODevice::ReadOnly))
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(styles.readAll()));
    if (QFileInfo(page).isFile()) {
        m_browser->setSource(QUrl::fromLocalFile(page));
    } else {
        m_browser->setPlainText(QStringLiteral("没有找到帮助主题 %1。").arg(topic));
    }
}

namespace {

QPointer<frmHelp>& openWindow() {
    static QPointer<frmHelp> window;
    return window;
}

} // namespace

frmHelp* frmHelp::instance() {
    return openWindow();
}

void frmHelp::open(int topic, QWidget* from) {
    QPointer<frmHelp>& window = openWindow();
    QWidget* owner = from ? from->window() : nullptr;
    // F1 in the help window itself keeps the window it belongs to.
    if (window && owner == window)
        owner = window->parentWidget();
    if (!window) {
        window = new frmHelp(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else if (window->parentWidget() != owner) {
        // The window that asks owns the help window: it stands above that window,
        // and a modal window does not shut it out.
        window->setParent(owner, window->windowFlags());
    }
    window->showTopic(topic);
    bringToFront(window);
}
