#include "StartUp.h"

#include "frmLogin.h"
#include "frmSplash.h"

#include <QTimer>

void beginStartUp(std::unique_ptr<Database>& connection) {
    auto* splash = new frmSplash(connection);
    QObject::connect(splash, &frmSplash::loginLoaded, [](frmLogin* login) { login->frmLoginEnd = true; });
    QTimer::singleShot(0, splash, &frmSplash::start);
}
