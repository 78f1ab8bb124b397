/*
 * Ends the program through `request`: a handler installed with `setHandler` takes the request
 * instead. Otherwise `request` closes the connection whose slot `closeAtEnd` registered, then
 * queues an exit of the event loop.
 */
#include "ProgramEnd.h"

#include "Database.h"

#include <QCoreApplication>

namespace ProgramEnd {

namespace {

std::function<void(int)>& installedHandler() {
    static std::function<void(int)> handler;
    return handler;
}

std::unique_ptr<Database>* connectionToClose = nullptr;

} // namespace

void request(int exitCode) {
    if (installedHandler()) {
        installedHandler()(exitCode);
        return;
    }
    // The close is skipped when `closeAtEnd` was never called or the registered slot is empty at
    // the time of the request.
    if (connectionToClose && *connectionToClose)
        (*connectionToClose)->close();
    // Queued, so that it also works while start-up runs before the event loop.
    QMetaObject::invokeMethod(
        qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void closeAtEnd(std::unique_ptr<Database>& connection) {
    connectionToClose = &connection;
}

void setHandler(std::function<void(int)> handler) {
    installedHandler() = std::move(handler);
}

} // namespace ProgramEnd
