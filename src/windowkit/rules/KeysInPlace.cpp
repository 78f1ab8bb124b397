#include "KeysInPlace.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

void giveKeysInPlace(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window->windowHandle()) {
        window->activateWindow();
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_void_cookie_t cookie = xcb_set_input_focus_checked(
        connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
    // A window minimised meanwhile is no longer viewable: the server refuses the
    // focus (BadMatch), which is the answer wanted, not a fault to report.
    std::free(xcb_request_check(connection, cookie));
}
