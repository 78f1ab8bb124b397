#include "ProgramEnd.h"

#include "AppState.h"

#include <QCoreApplication>

namespace ProgramEnd {

namespace {

std::function<void(int)>& installedHandler() {
    static std::function<void(int)> handler;
    return handler;
}

} // namespace

void request(int exitCode) {
    if (installedHandler()) {
        installedHandler()(exitCode);
        return;
    }
    dbConn->close();
    // Queued, so that it also works while start-up runs before the event loop.
    QMetaObject::invokeMethod(
        qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void setHandler(std::function<void(int)> handler) {
    installedHandler() = std::move(handler);
}

} // namespace ProgramEnd
