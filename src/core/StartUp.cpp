/*
 * Creates a splash window for the session and starts it once the event loop runs.
 */
#include "StartUp.h"

#include "frmLogin.h"
#include "frmSplash.h"

#include <QTimer>

void beginStartUp(const Session& session) {
    auto* splash = new frmSplash(session);
    QObject::connect(splash, &frmSplash::loginLoaded, [](frmLogin* login) { login->frmLoginEnd = true; });
    QTimer::singleShot(0, splash, &frmSplash::start);
}
