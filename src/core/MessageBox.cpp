/*
 * Every message box the program shows passes through show, which bundles its arguments into a
 * Request. If setHandler has installed a handler, that handler answers the Request and no box
 * appears; otherwise showReal builds and runs a modal QMessageBox. The installed handler is the
 * only shared state, and it stays in place until the next setHandler call. warning, error and
 * information are one-button shortcuts that ignore the answer.
 */
#include "MessageBox.h"

#include "AppState.h"

#include <QApplication>

namespace MessageBox {

namespace {

Handler& installedHandler() {
    // A function-local static is created on first use, so show can be called before any handler is
    // set and simply finds it empty.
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
    // An empty title falls back to programTitle. The box is owned by whichever window is active
    // when it opens.
    QMessageBox box(qtIcon(request.icon), request.title.isEmpty() ? programTitle : request.title,
                    request.text, request.buttons, QApplication::activeWindow());
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // exec returns the standard button that was clicked, which is cast back to its enum type.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QMessageBox::StandardButton show(const QString& text, QMessageBox::StandardButtons buttons, Icon icon,
                                 const QString& title, QMessageBox::StandardButton defaultButton) {
    const Request request{text, buttons, icon, title, defaultButton};
    // A non-empty handler replaces the real box completely, and its return value is the answer.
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
