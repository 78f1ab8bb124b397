#include "MainWindowFixture.h"
#include "Controls.h"
#include "TestDataFile.h"

#include "ListView.h"
#include "SmallRegister.h"
#include "SupplierListView.h"

MainWindowFixture::MainWindowFixture(int level, bool load) {
    data.userName = QStringLiteral("admin");
    data.userLevel = level;
    addSmallRegister();
    if (!load)
        return;
    window = new frmMain(data.session());
    window->loadWindow(nullptr);
}

MainWindowFixture::~MainWindowFixture() {
    delete window;
}

QStringList MainWindowFixture::listedNames() const {
    QStringList names;
    const QAbstractItemModel* rows = control<SupplierListView>(window, QStringLiteral("lstView"))->model();
    for (int i = 0; i < rows->rowCount(); ++i)
        names << rows->index(i, 0).data().toString();
    return names;
}

void MainWindowFixture::registerAllWindows() {
    for (const frmMain::Window window :
         {frmMain::Window::Users, frmMain::Window::Set, frmMain::Window::InData, frmMain::Window::Restore})
        frmMain::registerWindow(window, [](frmMain*) {});
    for (const frmMain::SupplierCommand command :
         {frmMain::SupplierCommand::View, frmMain::SupplierCommand::Add, frmMain::SupplierCommand::Modify,
          frmMain::SupplierCommand::Print})
        frmMain::registerSupplierAction(command, [](frmMain*, qint64, SteppedList::Kind) {});
}
