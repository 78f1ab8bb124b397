// The main window's life: load, rights, the deferred start-up step, layout and close.
#include "frmMain.h"

#include "AppError.h"
#include "AppState.h"
#include "DataFile.h"
#include "ErrorReport.h"
#include "ListColumns.h"
#include "ListModePaging.h"
#include "ListSearchBar.h"
#include "MainSupplierCommands.h"
#include "MainSupplierList.h"
#include "MainWindowSettingsStore.h"
#include "MainWindowView.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "PicturePanel.h"
#include "ProgramEnd.h"
#include "StartUp.h"
#include "SupplierDrawIndex.h"
#include "SupplierListQuery.h"
#include "SupplierListView.h"
#include "SupplierSearchIndex.h"
#include "SystemInformation.h"
#include "UserSettings.h"
#include "WindowGeometry.h"
#include "frmLogin.h"
#include "frmShortCut.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

namespace {

using Command = frmMain::Command;

// Commands that need a level: 3 for the administrator's, 2 for changing suppliers and classes.
const QList<Command> kAdministratorCommands = {Command::Users, Command::ToolUsers, Command::Recover};
// allowedByLevel checks the administrator list before this one, so a command in both would need
// level 3. A command in neither list is open at every level.
const QList<Command> kSeniorCommands = {
    Command::SupplierAdd,   Command::SupplierModify, Command::SupplierDelete, Command::SupplierCopy,
    Command::SupplierPaste, Command::ClassAdd,       Command::ClassRename,    Command::ClassDelete,
    Command::AddBigClass,   Command::AddSmallClass,  Command::AddSupplier,    Command::InData,
    Command::Set,           Command::ToolSet};

// The window of another part that a command opens, if it opens one.
std::optional<frmMain::Window> windowOf(Command command) {
    using Window = frmMain::Window;
    // A menu command and its toolbar twin, such as Log and ToolLog, map to the same window, so
    // both go dark together when hasWindow is false for it. Any unlisted command gives nullopt,
    // which enableCommand treats as needing no window.
    switch (command) {
    case Command::Users:
    case Command::ToolUsers:
        return Window::Users;
    case Command::ModiPwd:
        return Window::ModiPwd;
    case Command::Log:
    case Command::ToolLog:
        return Window::Log;
    case Command::History:
    case Command::ToolHistory:
        return Window::History;
    case Command::InData:
        return Window::InData;
    case Command::OutData:
    case Command::ToolOutData:
        return Window::OutData;
    case Command::Backup:
        return Window::BackupData;
    case Command::Recover:
        return Window::Restore;
    case Command::SeniorSearch:
        return Window::MainSearch;
    case Command::Rnd1:
    case Command::ToolRnd:
        return Window::Rand2;
    case Command::CQ:
    case Command::ToolCQ:
        return Window::CQ;
    case Command::Calendar:
        return Window::Calendar;
    case Command::Stat:
        return Window::Stat;
    case Command::EmailAddress:
        return Window::EmailAddress;
    case Command::Set:
    case Command::ToolSet:
        return Window::Set;
    case Command::Daily:
        return Window::Daily;
    case Command::News:
        return Window::News;
    case Command::FeedBack:
        return Window::FeedBack;
    case Command::NewVersion:
        return Window::NewVersion;
    case Command::About:
        return Window::About;
    default:
        return std::nullopt;
    }
}

// The action on one supplier that a command runs, if it runs one: the editor (Modify stands for it) or the
// print sheet.
std::optional<SupplierCommand> supplierActionOf(Command command) {
    // View, Add and AddSupplier all map to Modify, so they are disabled together when
    // hasSupplierAction(Modify) is false. addSupplier checks that same action before running Add.
    switch (command) {
    case Command::SupplierView:
    case Command::SupplierAdd:
    case Command::SupplierModify:
    case Command::AddSupplier:
        return frmMain::SupplierCommand::Modify;
    case Command::SupplierPrint:
        return frmMain::SupplierCommand::Print;
    default:
        return std::nullopt;
    }
}

// Twenty-five U+2500 box-drawing characters, used as a separator line in the wizard's text.
const QString kRule = QString(25, QChar(0x2500));

// Builds the restore prompt that tmrNew_Timer shows, with the backup path after the second
// sentence. Lines are joined by CRLF with a blank line between them, and the last three paragraphs
// describe Yes, No and Cancel, matching the branches there.
QString wizardText(const QString& path) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("系统发现“Tenvora”数据，") + crlf + crlf +
           QStringLiteral("系统已经自动将数据备份到:") + path + crlf + crlf +
           QStringLiteral("您现在要升级(恢复)系统备份的数据吗？") + crlf + crlf + kRule + crlf + crlf +
           QStringLiteral("点“是”开始升级(恢复)数据") + crlf + crlf +
           QStringLiteral("点“否”不升级(恢复)数据，下次不再显示此对话框") + crlf + crlf +
           QStringLiteral("点“取消”本次不升级(恢复)数据，下次继续出现此向导") + crlf + crlf + kRule;
}

// Starts loading the draw's columns once the list's are in memory (or will not
// load): the two loads would share the processors, and the list answers the
// first searches after login. The draw asks its index itself when it needs it.
void prepareDrawIndexAfterListIndex(QObject* owner, const Session& session) {
    // The timer is parented to owner, so it is destroyed with the window even if the list index
    // never leaves Loading.
    auto* poll = new QTimer(owner);
    poll->setInterval(50);
    // session is captured by copy, so the lambda does not depend on the caller's reference still
    // existing when it runs.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, session] {
        // Polls every 50 ms. Any state other than Loading ends the wait, so a list index that
        // fails to load does not hold the draw index back.
        if (session.copy<SupplierSearchIndex>().readiness().state == Readiness::Loading)
            return;
        // Stopping before prepare means prepare runs once; deleteLater frees the timer after this
        // slot returns.
        poll->stop();
        poll->deleteLater();
        session.copy<SupplierDrawIndex>().prepare();
    });
    poll->start();
}

} // namespace

// Returns true for a command outside both lists, so callers can AND it in without a lookup of
// their own.
bool frmMain::allowedByLevel(Command which) const {
    if (kAdministratorCommands.contains(which))
        return m_session.userLevel() >= SuperAdministrator;
    if (kSeniorCommands.contains(which))
        return m_session.userLevel() >= SeniorOperator;
    return true;
}

// Unlike allowedByLevel, this also rejects any level above SuperAdministrator, so an out-of-range
// stored level fails every check.
bool frmMain::requireLevel(int level) const {
    return m_session.userLevel() >= level && m_session.userLevel() <= SuperAdministrator;
}

// A command ends up enabled only when the caller wants it, its window or supplier action is
// registered, and the level allows it. For example, Log with wanted = true stays disabled if
// hasWindow(Window::Log) is false.
void frmMain::enableCommand(Command which, bool wanted) {
    QAction* action = command(which);
    // The toolbar's drop-down entries follow their menu item.
    if (!action || MainCommands::isDropDownEntry(which))
        return;
    const std::optional<Window> window = windowOf(which);
    const std::optional<SupplierCommand> supplierAction = supplierActionOf(which);
    const bool available =
        (!window || hasWindow(*window)) && (!supplierAction || hasSupplierAction(*supplierAction));
    action->setEnabled(wanted && available && allowedByLevel(which));
}

// Only ever disables and never re-enables, so calling it after other enables trims them back to
// the level without undoing earlier disables.
void frmMain::applyUserLevel() {
    for (const QList<Command>& commands : {kAdministratorCommands, kSeniorCommands}) {
        for (Command which : commands) {
            if (!allowedByLevel(which))
                if (QAction* action = command(which))
                    action->setEnabled(false);
        }
    }
}

// Resets the per-login state, then loads the stored view, caption, search bar, back picture and
// list columns. A missing user record or any AppError ends the load with false. On success it
// opens the tree at node A, starts the background preparations, closes the login window and starts
// tmrNew for the deferred step.
bool frmMain::loadWindow(frmLogin* login) {
    m_list->setLoading(true);
    currPage = 1;
    m_list->setBoxesIgnored(true);
    m_tree->forgetChoice();
    m_supplierCommands->forgetClipboard();
    picSearch->setMode(SupplierListFilter::AllSuppliers);
    picSearch->setWord({});
    picSearch->setField({});
    // Rights first: whatever happens below, the window never offers more than the level allows.
    for (int which = 0; which < MainCommands::kCount; ++which)
        enableCommand(Command(which), true);
    // Paste and clear start disabled because the clipboard was just forgotten. Backup stays off
    // until tmrNew_Timer enables it.
    enableCommand(Command::SupplierPaste, false);
    enableCommand(Command::ClipboardClear, false);
    enableCommand(Command::Backup, false);
    applyUserLevel();

    try {
        // loadUserSettings shows its own warning when the user record is missing, so no error
        // report is made here.
        if (!loadUserSettings()) {
            m_list->setLoading(false);
            return false;
        }
        // Without a stored caption, softCaption keeps its earlier value and the title is not
        // changed here.
        if (const std::optional<QString> caption = MainWindowSettingsStore::caption(m_session.db())) {
            softCaption = *caption;
            changeCaption(softCaption);
        }
        fillSearchBar();
        command(Command::ShowSearch)->setChecked(!m_session.settings().showMainSearch);
        m_view->toggleSearchBar();
        picSearch->chooseField(QStringLiteral("Name"));
        command(Command::ShowBack)->setChecked(!m_session.settings().showBack);
        m_view->toggleBack();
        m_view->addBackPictureItems();
        // The index is corrected in the settings themselves, so storeSettings later writes the
        // repaired value back.
        if (m_session.settings().backPicture < 0 || m_session.settings().backPicture > 9)
            m_session.settings().backPicture = 0;
        m_view->chooseBackPicture(m_session.settings().backPicture);
        // Columns are keyed by user and "Supplier"; storeSettings saves them under the same key.
        loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), lstView);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("装载主窗体"), QString(), nullptr, ReportVariant::Full});
        m_list->setLoading(false);
        return false;
    }
    m_tree->showTree();
    m_tree->chooseNode(m_tree->nodeByKey(QStringLiteral("A")));
    // The draw's columns load in the background, ready before the first draw.
    prepareDrawIndexAfterListIndex(this, m_session);
    // The rows "显示全部" shows are read ahead while the window is idle.
    SupplierListQuery::prepareShowAll(
        this, [session = m_session] { return &session.db(); }, ListSearchBar::kAllRows);
    m_list->setBoxesIgnored(false);
    // The level trim runs again, after the tree has chosen its node and box signals are live.
    applyUserLevel();
    if (m_session.settings().showDaily)
        openRegistered(Window::Daily);
    collectSystemInfo();

    // The handler finds the window through frmMain::instance rather than capturing it. It only
    // stores the text in strFeedBack and starts tmrFeedBack, which later opens the error-report
    // window. closeEvent clears this handler.
    setFeedbackHandOff([](const QString& report) {
        if (frmMain* window = frmMain::instance()) {
            window->strFeedBack = report;
            window->tmrFeedBack.start();
        }
    });
    // login may be null; when given, it is closed only after the main window is ready.
    if (login)
        login->close();
    m_list->setLoading(false);
    // tmrNew_Timer stops the timer on entry, so the deferred step runs once per load.
    tmrNew.start();
    return true;
}

// Returns false only when no stored view exists for the user; out-of-range values are corrected
// instead of failing.
bool frmMain::loadUserSettings() {
    const std::optional<MainWindowSettingsStore::StoredView> stored =
        MainWindowSettingsStore::view(m_session.db(), m_session.userName());
    if (!stored) {
        MessageBox::warning(QStringLiteral("无法找到该用户的信息，系统无法正常运行。"));
        return false;
    }
    m_session.settings() = stored->settings;
    // Values outside their range fall back to the defaults rather than ending the load.
    const qint64 show = stored->show;
    // Show modes are 0 to 3; a stored 7, for example, opens in mode 3.
    m_view->showMode(show >= 0 && show <= 3 ? int(show) : 3);
    // A menu style outside 0 to 5 is reset to 0 in the settings, so the reset value is stored on
    // close.
    if (m_session.settings().menuStyle < 0 || m_session.settings().menuStyle > 5)
        m_session.settings().menuStyle = 0;
    m_view->chooseMenuStyle(m_session.settings().menuStyle);
    // The actions take the stored off flags as they are, and storeSettings writes each action's
    // checked state back as hot and gridLines.
    command(Command::Hot)->setChecked(stored->hotOff);
    m_view->toggleHot();
    command(Command::GridLines)->setChecked(stored->gridLinesOff);
    m_view->toggleGridLines();
    // Without a stored width the tree starts at 2350 twips; layOut divides by 15 and truncates,
    // giving 156 pixels.
    m_splitterLeft = stored->left.value_or(2350);
    setSplitterLeftTwips(m_splitterLeft);
    return true;
}

void frmMain::fillSearchBar() {
    picSearch->filterBox()->setCurrentIndex(0);
    // A size the box does not offer falls back to 20 rows, so box and list agree.
    if (picSearch->itemOfRows(m_session.settings().perPageMain) < 0)
        m_session.settings().perPageMain = 20;
    picSearch->presetRowsPerPage(m_session.settings().perPageMain, 20);
}

void frmMain::changeCaption(const QString& newCaption) {
    static const QString levelNames[] = {QString(), QStringLiteral("初级操作员"),
                                         QStringLiteral("高级操作员"), QStringLiteral("超级管理员")};
    // An empty caption falls back to programTitle. The back panel's lbl(0) and lbl(1) always show
    // programTitle, never the custom caption.
    const QString title = newCaption.isEmpty() ? programTitle : newCaption;
    for (int i = 0; i < 2; ++i)
        if (auto* label = picBack->findChild<QLabel*>(QStringLiteral("lbl(%1)").arg(i)))
            label->setText(programTitle);
    const int userLevel = m_session.userLevel();
    // Levels 1 to 3 index the names; 0 or any out-of-range level leaves the brackets empty, as in
    // "Title - [user] - []".
    const QString level = userLevel >= 1 && userLevel <= 3 ? levelNames[userLevel] : QString();
    setWindowTitle(title + QStringLiteral(" - [") + m_session.userName() + QStringLiteral("] - [") + level +
                   QStringLiteral("]"));
}

void frmMain::storeSettings() {
    // show stays -1 if no view-mode action is checked, and is stored as -1.
    int show = -1;
    for (int i = 0; i < 4; ++i) {
        if (command(MainCommands::viewMode(i))->isChecked()) {
            show = i;
            break;
        }
    }
    MainWindowSettingsStore::ViewToStore view;
    view.gridLines = command(Command::GridLines)->isChecked();
    view.hot = command(Command::Hot)->isChecked();
    // The tree width is stored in twips, so 156 pixels are stored as 2340.
    view.left = double(splitterLeftTwips());
    view.show = show;
    // The column save is passed as a callback for store to run. An AppError from either propagates
    // to closeEvent, which reports it and still closes.
    MainWindowSettingsStore::store(m_session.db(), m_session.userName(), m_session.settings(), view, [this] {
        saveListColumns(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), lstView);
    });
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The login's record, should it still wait for this window's first paint or be
    // written, comes first.
    frmLogin::finishRecords();
    // startOver sets m_keepStoredSettings, so a start-over close writes no settings.
    if (m_session.connected() && !m_keepStoredSettings) {
        try {
            storeSettings();
        } catch (const AppError& error) {
            // The close goes on: the settings are simply not stored this time.
            reportError(
                m_session, error,
                {QStringLiteral("主窗体-保存设置"), QString(), nullptr, ReportVariant::ReportWithoutOffer});
        }
    }
    // Clearing the hand-off and stopping both timers keeps a late feedback report or the deferred
    // step from reaching a closing window.
    setFeedbackHandOff({});
    tmrNew.stop();
    tmrFeedBack.stop();
    event->accept();
    // m_ReLogin_Click and startOver disable ReLogin before closing, and that disabled state sends
    // the close back into start-up. Any other close logs the exit and ends the program.
    if (!command(Command::ReLogin)->isEnabled()) {
        // A log-off: the whole start-up runs again.
        beginStartUp(m_session);
        return;
    }
    writeLog(m_session, QStringLiteral("退出系统"), LogMessage);
    // The database closes after the exit is logged; then the program is asked to end with code 0.
    m_session.db().close();
    ProgramEnd::request(0);
}

// No is the default button, and anything but Yes cancels. The toolbar twin is disabled as well,
// but closeEvent reads only the menu item.
void frmMain::m_ReLogin_Click() {
    if (MessageBox::show(QStringLiteral("现在确实要注销『") + m_session.userName() + QStringLiteral("』吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("注销"), QMessageBox::Yes) != QMessageBox::Yes)
        return;
    command(Command::ReLogin)->setEnabled(false);
    command(Command::ToolReLogin)->setEnabled(false);
    frmLogin::finishRecords();
    writeLog(m_session, QStringLiteral("注销"), LogMessage);
    close();
}

// Takes the log-off path without the prompt or log entry, and leaves the stored settings as they
// are.
void frmMain::startOver() {
    m_keepStoredSettings = true;
    command(Command::ReLogin)->setEnabled(false);
    command(Command::ToolReLogin)->setEnabled(false);
    close();
}

// If the New.TXT marker exists, offers the restore wizard; otherwise opens AutoBackup. Backup is
// enabled after either branch, but not when an AppError interrupts first.
void frmMain::tmrNew_Timer() {
    tmrNew.stop();
    // appPath is appended to directly, so it must end with a path separator.
    const QString marker = appPath + QStringLiteral("Support/New.TXT");
    try {
        if (QFile::exists(marker)) {
            const QString path = readNewMarker();
            if (path.isEmpty()) {
                // A marker without a path cannot lead anywhere: offer to remove it.
                if (MessageBox::show(
                        QStringLiteral(
                            "数据升级(恢复)标记文件 New.TXT 的内容无效，无法找到备份数据的位置。\n\n"
                            "是否删除该标记文件？"),
                        QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Warning,
                        QStringLiteral("数据升级(恢复)向导"), QMessageBox::Yes) == QMessageBox::Yes)
                    QFile::remove(marker);
            } else {
                const auto answer = MessageBox::show(
                    wizardText(path), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    MessageBox::Icon::Information, QStringLiteral("数据升级(恢复)向导"), QMessageBox::Yes);
                // Only a super administrator proceeds. Anyone else gets a notice, and the marker
                // stays for a later login.
                if (answer == QMessageBox::Yes) {
                    if (m_session.userLevel() != SuperAdministrator)
                        MessageBox::information(
                            QStringLiteral("只有超级管理员才能升级(恢复)数据，请由超级管理员登录后进行。"),
                            QStringLiteral("数据升级(恢复)向导"));
                    else {
                        // The login's record goes to the file before it is replaced.
                        frmLogin::finishRecords();
                        openRegistered(Window::Restore);
                    }
                } else if (answer == QMessageBox::No) {
                    QFile::remove(marker);
                }
            }
            enableCommand(Command::Backup, true);
        } else {
            openRegistered(Window::AutoBackup);
            enableCommand(Command::Backup, true);
        }
    } catch (const AppError& error) {
        reportError(
            m_session, error,
            {QStringLiteral("主窗体--安装后恢复自动备份的数据"), QString(), nullptr, ReportVariant::Full});
    }
    // The keys come back here, unless the user has meanwhile opened a window
    // that holds them, or that this window waits behind: on a busy machine the
    // step runs well after the user started working.
    if (!keysHeldElsewhere(this))
        giveFocusBack(this);
}

// Stops first so the window opens once per report; the report text waits in strFeedBack.
void frmMain::tmrFeedBack_Timer() {
    tmrFeedBack.stop();
    openRegistered(Window::ErrorReport);
}

// 15 twips per pixel: a 200-pixel tree is 3000 twips.
int frmMain::splitterLeftTwips() const {
    return TreeView->width() * 15;
}

// m_splitterLeft keeps the value as given; only the applied width is clamped, in layOut.
void frmMain::setSplitterLeftTwips(double twips) {
    m_splitterLeft = twips;
    layOut();
}

// The tree keeps at least 1000 twips and at most 45% of the window less half the splitter.
void frmMain::layOut() {
    // Skipped while minimized; resizeEvent runs it again when the window is restored.
    if (isMinimized())
        return;
    const int handle = m_splitter->handleWidth();
    // With a 1000-pixel window and a 6-pixel handle, upper is max(67, 450 - 3) = 447. A stored
    // 2350 twips gives 156, which lies inside 67 to 447.
    const int upper = std::max(67, width() * 9 / 20 - handle / 2);
    const int wanted = std::clamp(int(m_splitterLeft / 15), 67, upper);
    const QList<int> sizes = m_splitter->sizes();
    // The right pane gets the rest of the current total, or 100 pixels when the splitter has no
    // sizes yet and both read 0.
    const int total = std::max(wanted + 100, sizes.value(0) + sizes.value(1));
    m_splitter->setSizes({wanted, total - wanted});
}

// A drag to 600 pixels in a 1000-pixel window clamps to 447, stores 6705 twips and reruns layOut.
// Inside the limits, the width is only stored.
void frmMain::onSplitterMoved() {
    const int handle = m_splitter->handleWidth();
    const int upper = std::max(67, width() * 9 / 20 - handle / 2);
    const int left = std::clamp(TreeView->width(), 67, upper);
    m_splitterLeft = left * 15.0;
    if (left != TreeView->width())
        layOut();
}

// Relaying out on resize keeps the 45% limit following the window's width.
void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layOut();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // The list's column headers are hidden while the splitter is dragged.
    if (m_splitter && m_splitter->count() > 1 && watched == m_splitter->handle(1)) {
        if (event->type() == QEvent::MouseButtonPress)
            lstView->header()->hide();
        else if (event->type() == QEvent::MouseButtonRelease)
            lstView->header()->show();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's period key counts as Delete too.
        const bool deleteKey = key->key() == Qt::Key_Delete ||
                               (key->key() == Qt::Key_Period && (key->modifiers() & Qt::KeypadModifier));
        // ListModePaging sees the icon list's keys first; anything it handles stops here.
        if (watched == lstIcons && ListModePaging::handleKey(*lstIcons, *key))
            return true;
        if (watched == lstView || watched == lstIcons) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter, F2 and Delete pass 0, 3 and 4, the indexes m_Supplier_Click uses for
                // view, modify and delete.
                m_supplierCommands->supplierCommand(0);
                return true;
            }
            if (key->key() == Qt::Key_F2) {
                m_supplierCommands->supplierCommand(3);
                return true;
            }
            if (deleteKey) {
                m_supplierCommands->supplierCommand(4);
                return true;
            }
        } else if (watched == TreeView) {
            if (key->key() == Qt::Key_F2) {
                m_tree->renameClass();
                return true;
            }
            if (deleteKey) {
                m_tree->deleteClass();
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == TreeView->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier)
            m_tree->classCommand(6);
        else if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::AltModifier)
            m_tree->classCommand(7);
    } else if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == u"Label6") {
        openRegistered(Window::About);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
