// View options and accessories of the main window.
#include "frmMain.h"

#include "Accessories.h"
#include "AppError.h"
#include "AppState.h"
#include "Desktop.h"
#include "ErrorReport.h"
#include "ListSearchBar.h"
#include "MenuStyle.h"
#include "MessageBox.h"
#include "PicturePanel.h"
#include "ProgramSettings.h"
#include "SupplierListView.h"
#include "UserSettings.h"
#include "frmShortCut.h"

#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Grid lines and hot tracking of the lists, as style rules.
QString listStyle(bool gridLines, bool hotTracking) {
    // Any item rule replaces the native item painting, so the selection is restated.
    QString style =
        QStringLiteral("QTreeView::item:selected, QListView::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }");
    // Grid lines are right and bottom borders on each tree item, which together draw the cells;
    // the rule names only tree items, so a list view keeps just the selection and hover rules.
    if (gridLines)
        style += QStringLiteral(
            "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }");
    if (hotTracking)
        style += QStringLiteral(
            "QTreeView::item:hover, QListView::item:hover { color: #0000cc; text-decoration: underline; }");
    return style;
}

// The desktop had no application for a document or web page: say so, naming
// it, so the user can open it another way.
void reportNoOpener(const QString& target) {
    MessageBox::error(QStringLiteral("没有找到可以打开 %1 的程序。").arg(target), QStringLiteral("错误"));
}

} // namespace

// Indexes 0 to 2 reshape the one list view lstIcons and 3 switches the stack to lstView; other
// indexes are ignored. For 2 it uses list mode flowing top to bottom with wrapping and 16 pixel
// icons. For 0 it uses icon mode on a 120 by 76 grid with 32 pixel icons and wrapped names.
void frmMain::m_Show_Click(int index) {
    if (index < 0 || index > 3)
        return;
    // m_viewIndex holds the mode last shown, so its tick is cleared first and only one mode stays
    // ticked.
    command(MainCommands::viewMode(m_viewIndex))->setChecked(false);
    command(MainCommands::viewMode(index))->setChecked(true);
    if (index == 3) {
        m_listStack->setCurrentWidget(lstView);
    } else {
        lstIcons->setViewMode(index == 2 ? QListView::ListMode : QListView::IconMode);
        lstIcons->setFlow(index == 2 ? QListView::TopToBottom : QListView::LeftToRight);
        lstIcons->setWrapping(true);
        lstIcons->setIconSize(index == 0 ? QSize(32, 32) : QSize(16, 16));
        lstIcons->setWordWrap(index == 0); // long names take two lines under a large icon
        // An empty grid size lets the view size each item to its content.
        lstIcons->setGridSize(index == 0 ? QSize(120, 76) : QSize());
        lstIcons->setSpacing(index == 0 ? 4 : 2);
        m_listStack->setCurrentWidget(lstIcons);
    }
    m_viewIndex = index;
}

// Out-of-range indexes are ignored; the chosen style sheet goes to every menu of the window, to
// the shortcut window, and into the user settings so it is kept.
void frmMain::m_menuStyle_Click(int index) {
    if (index < 0 || index >= MenuStyle::kCount)
        return;
    command(MainCommands::menuStyle(m_styleIndex))->setChecked(false);
    command(MainCommands::menuStyle(index))->setChecked(true);
    const QString style = MenuStyle::styleSheet(index);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setStyleSheet(style);
    // findChildren searches the whole tree under the window, so this also reaches menus outside
    // the menu bar, such as popup menus owned by the window.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setStyleSheet(style);
    frmShortCut::instance().setMenuStyle(index);
    m_styleIndex = index;
    userSettings.menuStyle = qint16(index);
}

// The toggles: m_X_Click flips the item's tick and applies it; a click on the
// menu item has already flipped the tick, so the menu runs only the apply step.
void frmMain::m_Hot_Click() {
    QAction* item = command(Command::Hot);
    item->setChecked(!item->isChecked());
    applyHot();
}

void frmMain::applyHot() {
    QAction* item = command(Command::Hot);
    // The sheet is built from both ticks, so turning hot tracking on or off leaves the grid lines
    // as they are.
    const QString style = listStyle(command(Command::GridLines)->isChecked(), item->isChecked());
    lstView->setStyleSheet(style);
    lstIcons->setStyleSheet(style);
    // The class tree takes the hover rule alone and never grid lines; an empty sheet gives it back
    // its native painting.
    TreeView->setStyleSheet(item->isChecked() ? listStyle(false, true) : QString());
}

void frmMain::m_GridLines_Click() {
    QAction* item = command(Command::GridLines);
    item->setChecked(!item->isChecked());
    applyGridLines();
}

void frmMain::applyGridLines() {
    QAction* item = command(Command::GridLines);
    // Only lstView is restyled, keeping the hot tracking tick; grid rules name only tree items, so
    // the icon list would not show them anyway.
    lstView->setStyleSheet(listStyle(item->isChecked(), command(Command::Hot)->isChecked()));
}

void frmMain::m_ShowSearch_Click() {
    QAction* item = command(Command::ShowSearch);
    item->setChecked(!item->isChecked());
    applyShowSearch();
}

void frmMain::applyShowSearch() {
    QAction* item = command(Command::ShowSearch);
    picSearch->setVisible(item->isChecked());
    // The choice is kept in the user settings, and the toolbar's search button is ticked to match
    // the menu item.
    userSettings.showMainSearch = item->isChecked();
    command(Command::ToolSearch)->setChecked(item->isChecked());
    // Relaid out because showing or hiding the search bar changes the room left for the other
    // panes.
    layOut();
}

void frmMain::m_show_Back_Click() {
    QAction* item = command(Command::ShowBack);
    item->setChecked(!item->isChecked());
    applyShowBack();
}

void frmMain::applyShowBack() {
    QAction* item = command(Command::ShowBack);
    // With the tick the work area shows the background picture instead of the splitter with the
    // lists, and the picture menu is offered only then.
    m_workStack->setCurrentWidget(item->isChecked() ? static_cast<QWidget*>(picBack)
                                                    : static_cast<QWidget*>(m_splitter));
    m_BackPicturesMenu->menuAction()->setVisible(item->isChecked());
}

// Index 0 clears the picture; 1 to 9 load Support/MainPic/N.jpg under appPath, e.g. 4 loads
// Support/MainPic/4.jpg. A file that exists but cannot be read raises an AppError, reported in
// full; a missing file asks, defaulting to No, whether to open the folder instead.
void frmMain::m_BackPicture_Click(int index) {
    if (index < 0 || index > 9)
        return;
    try {
        // Items 1 to 9 must be registered before the loop ticks them, whichever item was clicked.
        addBackPictureItems();
        for (int n = 0; n <= 9; ++n)
            command(MainCommands::backPicture(n))->setChecked(n == index);
        if (index == 0) {
            picBack->setPicture(QPixmap());
            return;
        }
        const QString file = appPath + QStringLiteral("Support/MainPic/%1.jpg").arg(index);
        if (QFile::exists(file)) {
            QImageReader reader(file);
            const QImage image = reader.read();
            if (image.isNull())
                throw AppError(QStringLiteral("图片文件无法读取：") + reader.errorString(),
                               QStringLiteral("Tenvora"), -1);
            picBack->setPicture(QPixmap::fromImage(image));
            userSettings.backPicture = qint16(index);
        } else if (MessageBox::show(QStringLiteral("图片不存在，现在要自定义背景图片吗？"),
                                    QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                                    QStringLiteral("自定义图片？"), QMessageBox::No) == QMessageBox::Yes) {
            m_DefinePic_Click();
        }
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("主窗体--设置背景图片"), QString(), nullptr, ReportVariant::Full});
    }
}

// Items 1 to 9 follow "无图片(&0)"; the load adds them.
void frmMain::addBackPictureItems() {
    // Once the first item is registered all nine exist, so later calls add nothing.
    if (command(Command::BackPicture1))
        return;
    // The action after the first item; each new item goes in before it, so they keep the order 1
    // to 9. With a single action in the menu, value gives null and insertAction appends.
    QAction* before = m_BackPicturesMenu->actions().value(1);
    for (int n = 1; n <= 9; ++n) {
        auto* item = new QAction(QStringLiteral("%1号图片(%1)").arg(n), m_BackPicturesMenu);
        item->setObjectName(MainCommands::objectName(MainCommands::backPicture(n)));
        item->setCheckable(true);
        m_BackPicturesMenu->insertAction(before, item);
        registerCommand(MainCommands::backPicture(n), item);
        connect(item, &QAction::triggered, this, [this, n] { m_BackPicture_Click(n); });
    }
}

void frmMain::m_DefinePic_Click() {
    Desktop::instance().openPath(appPath + QStringLiteral("Support/MainPic"));
    const QString readMe = appPath + QStringLiteral("Support/MainPic/ReadMe.txt");
    if (QFile::exists(readMe))
        Desktop::instance().openPath(readMe);
}

// Starts the configured or known program found first; when none is found or it fails to start, the
// error lists every name looked for, joined with 、.
void frmMain::startAccessory(bool textEditor) {
    const QString program =
        Accessories::find(textEditor ? Accessories::Kind::TextEditor : Accessories::Kind::Calculator);
    if (!program.isEmpty() && Desktop::instance().startProgram(program, {}))
        return;
    // Names the programs looked for: those set under [Tools] of Tenvora.ini, then the known ones.
    const QStringList looked =
        Accessories::candidates(textEditor ? Accessories::Kind::TextEditor : Accessories::Kind::Calculator);
    MessageBox::error(
        QStringLiteral("没有找到") + (textEditor ? QStringLiteral("文本编辑器") : QStringLiteral("计算器")) +
            QStringLiteral("程序（") + looked.join(QStringLiteral("、")) +
            QStringLiteral(
                "），请注意检查系统中是否安装了其中之一，或在Support/Tenvora.ini的[Tools]中设置！"),
        QStringLiteral("错误"));
}

// Indexes 1 to 4 pick a page from names, e.g. 2 opens Support/Doc/License.html under appPath;
// others are ignored, a missing file is reported by its path, and a page the desktop cannot open
// goes to reportNoOpener.
void frmMain::m_Word_Click(int index) {
    static const char* const names[] = {"Introduce", "License", "Help", "Daily"};
    if (index < 1 || index > 4)
        return;
    const QString path = appPath + QStringLiteral("Support/Doc/") + QString::fromLatin1(names[index - 1]) +
                         QStringLiteral(".html");
    if (!QFile::exists(path)) {
        MessageBox::error(QStringLiteral("无法找到 ") + path, QStringLiteral("错误"));
        return;
    }
    Desktop::instance().openPathChecked(path, [path] { reportNoOpener(path); });
}

void frmMain::m_Web_Click() {
    // The address is the configured host with a From query of the product tag and version; it is
    // opened only when it is a valid http or https address with a host, otherwise the click does
    // nothing.
    QUrl url(ProgramSettings::webHost() + u'/');
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("From"), ProgramSettings::productTag() + softVersion);
    url.setQuery(query);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        Desktop::instance().openUrlChecked(url, [url] { reportNoOpener(url.toString()); });
}
