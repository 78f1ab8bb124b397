#include "ApplicationSetup.h"
#include "frmSplash.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    auto* splash = new frmSplash;
    QTimer::singleShot(0, splash, &frmSplash::start);
    return app.exec();
}
