#include "StartUp.h"

#include "AppState.h"
#include "frmLogin.h"
#include "frmSplash.h"

#include <QTimer>

void beginStartUp() {
    // The program's one connection: the splash opens the data file into it.
    auto* splash = new frmSplash(dbConn);
    QObject::connect(splash, &frmSplash::loginLoaded, [](frmLogin* login) { login->frmLoginEnd = true; });
    QTimer::singleShot(0, splash, &frmSplash::start);
}
