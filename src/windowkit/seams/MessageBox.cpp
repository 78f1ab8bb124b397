#include "MessageBox.h"

#include "AppState.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QStyle>

namespace MessageBox {

namespace {

Handler& installedHandler() {
    static Handler handler;
    return handler;
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton showReal(const Request& request) {
    const std::unique_ptr<QMessageBox> box = makeBox(request, QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

} // namespace

std::unique_ptr<QMessageBox> makeBox(const Request& request, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(qtIcon(request.icon),
                                             request.title.isEmpty() ? programTitle : request.title,
                                             QString(), request.buttons, parent);
    // The text often holds what users typed (supplier names, projects): never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    // A box narrower than its title has the title cut short by the window manager:
    // room for the title (in the title bar's larger, bold type) and its buttons.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 4 * titleBar;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    return box;
}

QMessageBox::StandardButton show(const QString& text, QMessageBox::StandardButtons buttons, Icon icon,
                                 const QString& title, QMessageBox::StandardButton defaultButton) {
    const Request request{text, buttons, icon, title, defaultButton};
    if (installedHandler())
        return installedHandler()(request);
    return showReal(request);
}

void warning(const QString& text, const QString& title) {
    show(text, QMessageBox::Ok, Icon::Warning, title);
}

void error(const QString& text, const QString& title) {
    show(text, QMessageBox::Ok, Icon::Critical, title);
}

void information(const QString& text, const QString& title) {
    show(text, QMessageBox::Ok, Icon::Information, title);
}

void setHandler(Handler handler) {
    installedHandler() = std::move(handler);
}

} // namespace MessageBox
