// The view options of the main window.
#include "MainWindowView.h"

#include "SelectionColours.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "ListSearchBar.h"
#include "MainDesktopCommands.h"
#include "MenuStyle.h"
#include "MessageBox.h"
#include "PicturePanel.h"
#include "SelectionColours.h"
#include "Session.h"
#include "SupplierListView.h"
#include "UserSettings.h"
#include "WidestTextDelegate.h"
#include "frmShortCut.h"

#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// Grid lines and hot tracking of the lists, as style rules.
QString listStyle(bool gridLines, bool hotTracking) {
    // Any item rule replaces the native item painting, so the selection is restated.
    QString style = SelectionColours::selectionRules();
    if (gridLines)
        style += QStringLiteral(
            "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }");
    if (hotTracking)
        style += QStringLiteral(
            "QTreeView::item:hover, QListView::item:hover { color: #0000cc; text-decoration: underline; }");
    return style;
}

} // namespace

MainWindowView::MainWindowView(const Widgets& widgets, MainCommandTable& commands, const Session& session)
    : m_widgets(widgets)
    , m_commands(commands)
    , m_session(session)
    , m_settings(session.settings()) {}

void MainWindowView::showMode(int index) {
    if (index < 0 || index > 3)
        return;
    m_commands.command(MainCommands::viewMode(m_viewIndex))->setChecked(false);
    m_commands.command(MainCommands::viewMode(index))->setChecked(true);
    if (index == 3) {
        m_widgets.listStack->setCurrentWidget(m_widgets.list);
    } else {
        m_widgets.icons->setViewMode(index == 2 ? QListView::ListMode : QListView::IconMode);
        m_widgets.icons->setFlow(index == 2 ? QListView::TopToBottom : QListView::LeftToRight);
        m_widgets.icons->setWrapping(true);
        m_widgets.icons->setIconSize(index == 0 ? QSize(32, 32) : QSize(16, 16));
        m_widgets.icons->setWordWrap(index == 0); // long names take two lines under a large icon
        const QSize largeIconGrid(120, 76);
        const int spacing = index == 0 ? 4 : 2;
        m_widgets.icons->setGridSize(index == 0 ? largeIconGrid : QSize());
        m_widgets.icons->setSpacing(spacing);
        // No mode measures every item: large icons fill their cell of the grid, whose width
        // the names wrap within; the other modes take the widest name's size.
        if (auto* sizes = qobject_cast<WidestTextDelegate*>(m_widgets.icons->itemDelegate())) {
            sizes->setUniform(index != 0);
            sizes->setCellSize(index == 0 ? largeIconGrid - QSize(2 * spacing, 2 * spacing) : QSize());
        }
        m_widgets.icons->setUniformItemSizes(true);
        m_widgets.listStack->setCurrentWidget(m_widgets.icons);
    }
    m_viewIndex = index;
}

void MainWindowView::chooseMenuStyle(int index) {
    if (index < 0 || index >= MenuStyle::kCount)
        return;
    m_commands.command(MainCommands::menuStyle(m_styleIndex))->setChecked(false);
    m_commands.command(MainCommands::menuStyle(index))->setChecked(true);
    const QString style = MenuStyle::styleSheet(index);
    for (QMenu* menu : m_widgets.window->menuBar()->findChildren<QMenu*>())
        menu->setStyleSheet(style);
    for (QMenu* menu : m_widgets.window->findChildren<QMenu*>())
        menu->setStyleSheet(style);
    frmShortCut::instance().setMenuStyle(index);
    m_styleIndex = index;
    m_settings.menuStyle = qint16(index);
}

void MainWindowView::toggleHot() {
    QAction* item = m_commands.command(MainCommand::Hot);
    item->setChecked(!item->isChecked());
    applyHot();
}

void MainWindowView::applyHot() {
    QAction* item = m_commands.command(MainCommand::Hot);
    const QString style =
        listStyle(m_commands.command(MainCommand::GridLines)->isChecked(), item->isChecked());
    m_widgets.list->setStyleSheet(style);
    m_widgets.icons->setStyleSheet(style);
    m_widgets.tree->setStyleSheet(item->isChecked() ? listStyle(false, true) : QString());
}

void MainWindowView::toggleGridLines() {
    QAction* item = m_commands.command(MainCommand::GridLines);
    item->setChecked(!item->isChecked());
    applyGridLines();
}

void MainWindowView::applyGridLines() {
    QAction* item = m_commands.command(MainCommand::GridLines);
    m_widgets.list->setStyleSheet(
        listStyle(item->isChecked(), m_commands.command(MainCommand::Hot)->isChecked()));
}

void MainWindowView::toggleSearchBar() {
    QAction* item = m_commands.command(MainCommand::ShowSearch);
    item->setChecked(!item->isChecked());
    applyShowSearch();
}

void MainWindowView::searchBarAsked() {
    // Shown to type a word in it.
    if (m_commands.command(MainCommand::ShowSearch)->isChecked())
        m_widgets.searchBar->wordBox()->setFocus(Qt::ShortcutFocusReason);
}

void MainWindowView::applyShowSearch() {
    QAction* item = m_commands.command(MainCommand::ShowSearch);
    m_widgets.searchBar->setVisible(item->isChecked());
    m_settings.showMainSearch = item->isChecked();
    m_commands.command(MainCommand::ToolSearch)->setChecked(item->isChecked());
    emit searchBarToggled();
}

void MainWindowView::toggleBack() {
    QAction* item = m_commands.command(MainCommand::ShowBack);
    item->setChecked(!item->isChecked());
    applyShowBack();
}

void MainWindowView::applyShowBack() {
    QAction* item = m_commands.command(MainCommand::ShowBack);
    m_widgets.workStack->setCurrentWidget(item->isChecked() ? static_cast<QWidget*>(m_widgets.background)
                                                            : m_widgets.workArea);
    m_widgets.backPicturesMenu->menuAction()->setVisible(item->isChecked());
}

void MainWindowView::chooseBackPicture(int index) {
    if (index < 0 || index > 9)
        return;
    try {
        addBackPictureItems();
        for (int n = 0; n <= 9; ++n)
            m_commands.command(MainCommands::backPicture(n))->setChecked(n == index);
        if (index == 0) {
            m_widgets.background->setPicture(QPixmap());
            return;
        }
        const QString file = appPath + QStringLiteral("Support/MainPic/%1.jpg").arg(index);
        if (QFile::exists(file)) {
            QImageReader reader(file);
            const QImage image = reader.read();
            if (image.isNull())
                throw AppError(QStringLiteral("图片文件无法读取：") + reader.errorString(),
                               QStringLiteral("Tenvora"), -1);
            m_widgets.background->setPicture(QPixmap::fromImage(image));
            m_settings.backPicture = qint16(index);
        } else if (MessageBox::show(QStringLiteral("图片不存在，现在要自定义背景图片吗？"),
                                    QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                                    QStringLiteral("自定义图片？"), QMessageBox::No) == QMessageBox::Yes) {
            MainDesktopCommands::openPictureFolder();
        }
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("主窗体--设置背景图片"), QString(), nullptr, ReportVariant::Full});
    }
}

void MainWindowView::addBackPictureItems() {
    if (m_commands.command(MainCommand::BackPicture1))
        return;
    QAction* before = m_widgets.backPicturesMenu->actions().value(1);
    for (int n = 1; n <= 9; ++n) {
        auto* item = new QAction(QStringLiteral("%1号图片(%1)").arg(n), m_widgets.backPicturesMenu);
        item->setObjectName(MainCommands::objectName(MainCommands::backPicture(n)));
        item->setCheckable(true);
        m_widgets.backPicturesMenu->insertAction(before, item);
        m_commands.registerCommand(MainCommands::backPicture(n), item);
        connect(item, &QAction::triggered, this, [this, n] { chooseBackPicture(n); });
    }
}
