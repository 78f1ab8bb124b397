// Renders the program's windows to PNG files, for looking at them without a
// desktop: each window is built over a copy of the supplied data file and
// grabbed as Qt paints it.
//
// QT_QPA_PLATFORM=offscreen windowshots <supplied data file> <Support folder> <output folder>

#include "AppFolders.h"
#include "AppState.h"
#include "ApplicationSetup.h"
#include "DataFileKey.h"
#include "InputDialog.h"
#include "frmLogin.h"
#include "frmSelCol.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    window.hide();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication(app);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: windowshots <supplied data file> <Support folder> <output folder>\n");
        return 2;
    }
    QTemporaryDir program;
    const QString support = program.path() + QStringLiteral("/Support");
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), args.at(2), support});
    QFile::copy(args.at(1), support + QStringLiteral("/Kelvaro.Dll"));
    AppFolders::setProgramFolderForTesting(program.path());
    appPath = AppFolders::programFolder();
    dbConn->open(support + QStringLiteral("/Kelvaro.Dll"), DataFileKey::builtIn());
    currUserName = QStringLiteral("admin");
    currUserLevel = SuperAdministrator;
    const QString out = args.at(3);
    QDir().mkpath(out);

    frmLogin login;
    login.loadWindow();
    save(login, out, QStringLiteral("frmLogin"));
    login.frmLoginEnd = false;

    for (auto kind :
         {InputDialogs::Kind::Text, InputDialogs::Kind::TextAndSort, InputDialogs::Kind::TextSortAndIcon}) {
        InputDialog dialog(kind, QList<QIcon>(7, QIcon::fromTheme(QStringLiteral("folder"))));
        dialog.setWindowTitle(QStringLiteral("增加大类"));
        dialog.lblInfo->setText(QStringLiteral("请输入新大类的名称（最长为40个字节）："));
        dialog.txtInfo->setText(QStringLiteral("办公用品"));
        save(dialog, out, dialog.objectName());
    }

    frmSelCol chooser;
    chooser.fill(QStringLiteral("Supplier"));
    save(chooser, out, QStringLiteral("frmSelCol"));
    return 0;
}
