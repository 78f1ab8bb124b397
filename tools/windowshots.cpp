// Renders the program's windows to PNG files, for looking at them without a
// desktop: each window is built over a copy of the supplied data file and
// grabbed as Qt paints it.
//
// QT_QPA_PLATFORM=offscreen windowshots <supplied data file> <Support folder> <output folder>

#include "AppFolders.h"
#include "AppState.h"
#include "ApplicationSetup.h"
#include "Controls.h"
#include "DataFileKey.h"
#include "InputDialog.h"
#include "MessageBox.h"
#include "ProgramState.h"
#include "WebPages.h"
#include "frmInfo.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmMainSearch.h"
#include "frmSelCol.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>

// Each of these is defined in one of the other windowshots files; the ones that take frmMain& rely
// on the open dbConn and the loaded main window, so they are only called after main.loadWindow has
// succeeded.
void shootHistoryWindows(frmMain& main, const QString& outputFolder);
void shootSettingsWindow(frmMain& main, const QString& outputFolder);
void shootReportWindow(const QString& outputFolder);
void shootDrawWindows(frmMain& main, const QString& outputFolder);
void shootResultWindow(frmMain& main, const QString& outputFolder);
void shootProjectEditWindows(frmMain& main, const QString& outputFolder);
void shootConfirmWindows(frmMain& main, const QString& outputFolder);
void shootUserWindows(const QString& outputFolder);
void shootLogWindows(frmMain& main, const QString& outputFolder);
void shootLotToolWindows(const QString& outputFolder);
void shootExportWindow(const QString& outputFolder);
void shootBackupWindow(const QString& outputFolder);
void shootRestoreProgress(const QString& outputFolder);
void shootImportWindow(const QString& outputFolder);
void shootHelpWindows(const QString& outputFolder);
void shootOnlineWindows(const QString& outputFolder);

namespace {

// Showing the window and then processing events lets layout and painting run before grab(), so the
// PNG holds the finished window; the file is folder/name.png, and the window is hidden again
// afterwards.
void save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
    window.hide();
}

} // namespace

int main(int argc, char* argv[]) {
    WebPages::prepare();
    QApplication app(argc, argv);
    setUpApplication(app);
    const QStringList args = app.arguments();
    // arguments() includes the program name, so 4 means exactly three operands; any other count
    // exits with 2 before anything is copied or opened.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: windowshots <supplied data file> <Support folder> <output folder>\n");
        return 2;
    }
    // Everything below works on copies inside this temporary folder, so the inserted rows never
    // reach the supplied data file; the folder is removed when main returns.
    QTemporaryDir program;
    const QString support = program.path() + QStringLiteral("/Support");
    // cp -r into a path that does not exist yet copies the given folder under the name Support;
    // the exit status is not checked.
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), args.at(2), support});
    // QFile::copy does not overwrite, so if the Support folder already holds a file of this name
    // that file is the one opened below.
    QFile::copy(args.at(1), support + QStringLiteral("/Kelvaro.Dll"));
    // The program folder is redirected first, so the later AppFolders::programFolder() call and
    // appPath point at the temporary copy.
    AppFolders::setProgramFolderForTesting(program.path());
    appPath = AppFolders::programFolder();
    dbConn->open(support + QStringLiteral("/Kelvaro.Dll"), DataFileKey::builtIn());
    // This user name and level are the session every later window is built with.
    currUserName = QStringLiteral("admin");
    currUserLevel = SuperAdministrator;
    // Boxes are written out instead of waiting for a person.
    MessageBox::setHandler([](const MessageBox::Request& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        // Each box is answered with its own default button, or Ok when it has none; for example a
        // question whose default is Yes takes the Yes path.
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    });
    const QString out = args.at(3);
    QDir().mkpath(out);

    frmLogin login(programSession());
    login.loadWindow();
    save(login, out, QStringLiteral("frmLogin"));
    login.frmLoginEnd = false;

    // Each kind is saved under dialog.objectName(), so the three kinds give three files only while
    // their object names differ.
    for (auto kind :
         {InputDialogs::Kind::Text, InputDialogs::Kind::TextAndSort, InputDialogs::Kind::TextSortAndIcon}) {
        InputDialog dialog(kind, QList<QIcon>(7, QIcon::fromTheme(QStringLiteral("folder"))));
        dialog.setWindowTitle(QStringLiteral("增加大类"));
        control<QLabel>(&dialog, QStringLiteral("lblInfo"))->setText(QStringLiteral("请输入大类的名称(&N):"));
        control<QLineEdit>(&dialog, QStringLiteral("txtInfo"))->setText(QStringLiteral("办公用品"));
        save(dialog, out, dialog.objectName());
    }

    frmSelCol chooser(*dbConn, currUserName);
    chooser.fill(QStringLiteral("Supplier"));
    save(chooser, out, QStringLiteral("frmSelCol"));

    // A small register to show in the main window.
    dbConn->executeScript(QStringLiteral(
        "INSERT INTO BigClass (Name, Sort) VALUES ('办公用品', 1), ('电子产品', 2), ('建筑材料', 3);"
        "INSERT INTO SmallClass (Name, BigClass, Sort) VALUES ('纸张', 1, 1), ('文具', 1, 2), ('电脑', 2, 3);"
        "INSERT INTO Supplier (Name, bigClass, smallClass, Enabled, Province, City, copProperty, Money, "
        "moneyType, "
        "contactPerson, Tel2, Mobile, Tel1) VALUES "
        "('北京华信办公用品有限公司', 1, 1, 1, 1, 1, '民营企业', 500, 1, '张伟', '010-62345678', "
        "'13800138000', '010-62345600'),"
        "('上海晨光文具股份有限公司', 1, 2, 1, 9, 0, '股份制企业', 12000.5, 1, '李娜', '021-5555', "
        "'13900001111', ''),"
        "('深圳科技电脑有限公司', 2, 3, 0, 19, 0, '外资企业', 300, 2, 'Wang', '', '', '');"));
    // The rows above are inserted before the main window is built, so its class tree and list are
    // loaded with them.
    frmMain main{programSession()};
    // Returning 1 here leaves the login, input and chooser shots already written.
    if (!main.loadWindow(nullptr))
        return 1;
    // A fixed size keeps every main-window shot the same dimensions between runs.
    main.resize(1100, 640);
    // The views are shot in the order 3, 0, 1, 2, each as frmMain_view<n>.png.
    for (int view : {3, 0, 1, 2}) {
        main.m_Show_Click(view);
        save(main, out, QStringLiteral("frmMain_view%1").arg(view));
    }
    // The keys in the class tree, then in the list: one strong highlight, the other grey.
    main.m_Show_Click(3);
    // Unlike save(), this loop never hides the window, so main stays shown for the menu shots that
    // follow.
    for (const char* holder : {"TreeView", "lstView"}) {
        main.show();
        // The offscreen platform makes no window active (activateWindow() leaves it inactive):
        // the application is told which one is. Qt 6.5 deprecates that call; it still works.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(&main);
        QT_WARNING_POP
        main.findChild<QWidget*>(QLatin1String(holder))->setFocus();
        // Events are processed after the focus change so the highlight moves before the grab; the
        // file name takes the holder's name, e.g. frmMain_keysInlstView.png.
        QApplication::processEvents();
        main.grab().save(out + QStringLiteral("/frmMain_keysIn%1.png").arg(QLatin1String(holder)));
    }
    // The menu defaults to the first direct QMenu child and is swapped for the one titled 供应商(&S)
    // when any menu has that title; it is popped up at the top-left so it is painted, then grabbed
    // on its own.
    for (int style : {0, 2, 3, 5}) {
        main.m_menuStyle_Click(style);
        QMenu* menu = main.findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        const QList<QMenu*> menus = main.findChildren<QMenu*>();
        for (QMenu* each : menus) {
            if (each->title() == QStringLiteral("供应商(&S)")) {
                menu = each;
                break;
            }
        }
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        menu->grab().save(out + QStringLiteral("/menuStyle%1.png").arg(style));
        menu->hide();
    }
    // The view menu with its ticked mode, in a plain and an OfficeXP style.
    for (int style : {0, 3}) {
        main.m_menuStyle_Click(style);
        for (QMenu* each : main.findChildren<QMenu*>()) {
            if (each->title() == QStringLiteral("查看(&V)")) {
                each->popup(QPoint(0, 0));
                QApplication::processEvents();
                each->grab().save(out + QStringLiteral("/viewMenu%1.png").arg(style));
                each->hide();
            }
        }
    }
    // Style 0 is restored so the windows shot after this point are not drawn in the last menu
    // style.
    main.m_menuStyle_Click(0);
    frmInfo::modify(main, 1);
    QApplication::processEvents();
    // When no editor instance exists after modify, the tab shots are skipped rather than failing.
    if (frmInfo* editor = frmInfo::instance()) {
        // The tab count is read on every pass; with three tabs the files are frmInfo_tab0 to
        // frmInfo_tab2.
        for (int tab = 0; tab < control<QTabBar>(editor, QStringLiteral("TabStrip1"))->count(); ++tab) {
            control<QTabBar>(editor, QStringLiteral("TabStrip1"))->setCurrentIndex(tab);
            QApplication::processEvents();
            editor->grab().save(out + QStringLiteral("/frmInfo_tab%1.png").arg(tab));
        }
        // The editor and the search window are closed so they do not stay open over later shots.
        editor->close();
    }
    if (frmMainSearch* search = frmMainSearch::showSearch(&main)) {
        QApplication::processEvents();
        search->grab().save(out + QStringLiteral("/frmMainSearch.png"));
        search->close();
    }
    main.m_show_Back_Click();
    main.m_BackPicture_Click(4);
    save(main, out, QStringLiteral("frmMain_back"));
    // The back-picture menu is grabbed with picture 4 set just above, as the main window shot
    // shows it.
    for (QMenu* each : main.findChildren<QMenu*>()) {
        if (each->title() == QStringLiteral("背景图片(&B)")) {
            each->popup(QPoint(0, 0));
            QApplication::processEvents();
            each->grab().save(out + QStringLiteral("/backPictureMenu.png"));
            each->hide();
        }
    }
    // Several of these insert rows into the same open data file (suppliers, projects), so each
    // later function sees the rows added by the earlier ones, e.g. the history shot in the confirm
    // function also lists the projects from the history function.
    shootDrawWindows(main, out);
    shootResultWindow(main, out);
    shootHistoryWindows(main, out);
    shootProjectEditWindows(main, out);
    shootReportWindow(out);
    shootConfirmWindows(main, out);
    shootUserWindows(out);
    shootLogWindows(main, out);
    shootSettingsWindow(main, out);
    shootLotToolWindows(out);
    shootExportWindow(out);
    shootBackupWindow(out);
    shootRestoreProgress(out);
    shootImportWindow(out);
    shootHelpWindows(out);
    shootOnlineWindows(out);
    // The exit code is 0 whatever the individual grabs and saves returned.
    return 0;
}
