/*
 * The login window. buildLayout and buildPictureMenu make the controls; loadWindow fills in the
 * picture and the account names; allowLogin enables the window for input. cmd_OK_Click checks the
 * name, the password (off the window's thread) and the level, fills in the session's user, and
 * calls the main-window opener. It then leaves the writing of the login record until after the
 * main window's first paint. Two static hooks, the opener and the while-waiting work, are shared
 * by every instance. frmLoginEnd decides whether closing the window ends the program.
 */
#include "frmLogin.h"

#include "AfterFirstPaint.h"
#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "Clock.h"
#include "ControlName.h"
#include "Desktop.h"
#include "ErrorReport.h"
#include "Help.h"
#include "InputChecks.h"
#include "LoginAccounts.h"
#include "LoginRecord.h"
#include "MessageBox.h"
#include "OffThreadWork.h"
#include "OperationLog.h"
#include "PasswordHash.h"
#include "PasswordRule.h"
#include "PicturePanel.h"
#include "ProgramEnd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This stays empty until setMainWindowOpener is called. With no opener, cmd_OK_Click treats the
// opening as successful.
std::function<bool(frmLogin*)>& mainWindowOpener() {
    static std::function<bool(frmLogin*)> opener;
    return opener;
}

// Colours each login picture gives to the two boxes (back, text) and the labels;
// an invalid colour keeps what the previous choice left.
struct PictureColours {
    QColor back;
    QColor text;
    QColor labels;
};

// There is one entry per picture menu item, indexed 0 to 8 like pic. Entries 3, 4, 6 and 8 change
// only the back colour of the boxes.
const PictureColours kPictureColours[9] = {
    {QColor(191, 207, 237), QColor(3, 88, 142), Qt::white},
    {QColor(230, 231, 215), QColor(6, 13, 68), Qt::white},
    {QColor(191, 207, 237), QColor(4, 64, 114), Qt::white},
    {QColor(191, 207, 237), QColor(), QColor()},
    {QColor(191, 207, 237), QColor(), QColor()},
    {QColor(191, 207, 237), QColor(4, 64, 114), Qt::white},
    {QColor(191, 207, 237), QColor(), QColor()},
    {QColor(191, 207, 237), QColor(3, 88, 142), Qt::white},
    {QColor(191, 207, 237), QColor(), QColor()},
};

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The typed password against the stored one, checked on a thread of its own: the
// slow hash would otherwise hold the window unpainted.
bool passwordMatches(const QString& stored, const QString& typed) {
    bool matched = false;
    OffThreadWork::run([&](const OffThreadWork::Tell&) { matched = PasswordRule::matches(stored, typed); },
                       {});
    return matched;
}

// Like the opener, this is empty by default. allowLogin calls it directly, on the window's thread.
std::function<void(const Session&)>& whileWaiting() {
    static std::function<void(const Session&)> work;
    return work;
}

} // namespace

frmLogin::frmLogin(const Session& session, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统登录"));
    Help::setTopic(this, kHelpTopic);
    buildLayout();
    buildPictureMenu();
}

void frmLogin::setMainWindowOpener(std::function<bool(frmLogin*)> opener) {
    mainWindowOpener() = std::move(opener);
}

void frmLogin::buildLayout() {
    // The labels, boxes and progress bar are children of the picture panel, placed by its grid, so
    // they are drawn over the picture.
    Picture1 = new PicturePanel(this);
    Picture1->setFixedSize(351, 227);

    QFont labelFont = font();
    labelFont.setPointSize(9);
    labelFont.setBold(true);
    Label1 = new QLabel(QStringLiteral("用户"), Picture1);
    Label2 = new QLabel(QStringLiteral("密码"), Picture1);
    for (QLabel* label : {Label1, Label2}) {
        label->setFont(labelFont);
        setColour(label, QPalette::WindowText, Qt::white);
    }
    comUsers = new QComboBox(Picture1);
    comUsers->setEditable(true);
    // Typed names are not added to the account list.
    comUsers->setInsertPolicy(QComboBox::NoInsert);
    txtPassword = new QLineEdit(Picture1);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(PasswordRule::kMaxLength);
    ProgressBar1 = new QProgressBar(Picture1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(10);
    ProgressBar1->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: rgb(10, 36, 106); }"));
    ProgressBar1->setVisible(false);

    auto* fields = new QGridLayout(Picture1);
    fields->setContentsMargins(24, 0, 24, 12);
    // The stretching top row pushes the fields down to the bottom of the picture.
    fields->setRowStretch(0, 1);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(comUsers, 1, 1);
    fields->addWidget(Label2, 2, 0);
    fields->addWidget(txtPassword, 2, 1);
    fields->addWidget(ProgressBar1, 3, 0, 1, 2);
    fields->setColumnStretch(1, 1);

    cmdJieMian = new QPushButton(QStringLiteral("界面 "), this);
    cmdJieMian->setToolTip(QStringLiteral("更改登录界面图片"));
    FButton1 = new QPushButton(QStringLiteral("帮助 "), this);
    FButton1->setToolTip(QStringLiteral("显示帮助文件  F1"));
    cmd_OK = new QPushButton(QStringLiteral(" 登录(&L)"), this);
    cmd_OK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"), this);
    for (QPushButton* button : {cmdJieMian, FButton1})
        button->setFlat(true);

    connect(cmd_OK, &QPushButton::clicked, this, &frmLogin::cmd_OK_Click);
    // Cancel closes the window, and while frmLoginEnd is true closeEvent then ends the program.
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::close);
    connect(FButton1, &QPushButton::clicked, this, [this] { Help::showTopic(kHelpTopic, this); });
    connect(cmdJieMian, &QPushButton::clicked, this,
            [this] { m_JieMian->popup(cmdJieMian->mapToGlobal(QPoint(0, cmdJieMian->height()))); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdJieMian);
    buttons->addWidget(FButton1);
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Picture1, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The window's size follows the layout, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    NAME_CONTROL(Picture1);
    NAME_CONTROL(Label1);
    NAME_CONTROL(Label2);
    NAME_CONTROL(comUsers);
    NAME_CONTROL(txtPassword);
    NAME_CONTROL(ProgressBar1);
    NAME_CONTROL(cmdJieMian);
    NAME_CONTROL(FButton1);
    NAME_CONTROL(cmd_OK);
    NAME_CONTROL(cmdCancel);
}

void frmLogin::buildPictureMenu() {
    m_JieMian = new QMenu(QStringLiteral("界面"), this);
    // There are nine checkable items, each calling pic_Click with its index from 0 to 8. pic keeps
    // them in that order, and that order gives pic_Click both its bounds and its check marks.
    for (int i = 0; i < 9; ++i) {
        QAction* item = m_JieMian->addAction(QStringLiteral("%1号图片(&%1)").arg(i + 1));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { pic_Click(i); });
        nameIndexedControl(item, QStringLiteral("pic"), i);
        pic << item;
    }
    m_JieMian->addSeparator();
    m_Care = m_JieMian->addAction(QStringLiteral("自定义说明(&M)"));
    connect(m_Care, &QAction::triggered, this, &frmLogin::m_Care_Click);
    NAME_CONTROL(m_JieMian);
    NAME_CONTROL(m_Care);
}

void frmLogin::setWhileWaiting(std::function<void(const Session&)> work) {
    whileWaiting() = std::move(work);
}

void frmLogin::allowLogin() {
    setEnabled(true);
    cmd_OK->setEnabled(true);
    // repaint paints the enabled state at once, before the while-waiting work below takes the
    // thread.
    repaint();
    activateWindow();
    // The last account is already chosen: the password is what the user types next.
    txtPassword->setFocus();
    if (whileWaiting())
        whileWaiting()(m_session);
}

bool frmLogin::loadWindow() {
    // Closing the window during or after the load ends the program.
    frmLoginEnd = true;
    try {
        const LoginAccounts::ScreenSettings settings = LoginAccounts::screenSettings(m_session.db());
        // An empty stored version skips the warning. Only a stored version that differs from
        // softVersion raises it.
        if (!settings.version.isEmpty() && settings.version != softVersion)
            MessageBox::warning(
                QStringLiteral("数据库的版本低于软件版本，此种情况软件很可能无法正常运行！"
                               "请备份数据后，再使用软件的升级功能进行升级数据库到当前软件版本格式！"));
        // A picture number outside the nine shows the first picture.
        const int stored = int(settings.loginPicture);
        for (QAction* item : pic)
            item->setChecked(false);
        // With no current index, the pic_Click below cannot return early as a repeat choice, so
        // the picture and its colours are always loaded. For example, a stored 12 shows picture 0.
        m_pictureIndex = -1;
        pic_Click(stored >= 0 && stored < 9 ? stored : 0);

        const QStringList users = LoginAccounts::namesByLastLogin(m_session.db());
        // With no account to log in with, the program is asked to end with code 1.
        if (users.isEmpty()) {
            MessageBox::error(QStringLiteral("无法读取用户信息！"));
            ProgramEnd::request(1);
            return false;
        }
        comUsers->addItems(users);
        // Index 0 is the first name in the order namesByLastLogin returns.
        comUsers->setCurrentIndex(0);

        winPath = QStringLiteral("/usr/bin"); // where the desktop keeps its programs
        tempPath = AppFolders::privateTempFolder();
    } catch (const AppError& error) {
        // Any other failure is reported, and the load still returns true, so the window opens with
        // whatever was filled in before it.
        reportError(m_session, error, {QString(), QString(), nullptr, ReportVariant::DescriptionAlone, true});
    }
    return true;
}

void frmLogin::holdButtons(bool held) {
    for (QPushButton* button : {cmd_OK, cmdCancel, cmdJieMian, FButton1})
        button->setEnabled(!held);
}

void frmLogin::refuse(const QString& message, QWidget* focus, bool selectAll) {
    MessageBox::warning(message);
    focus->setFocus();
    // Only the password box is ever selected, whatever box takes the focus.
    if (selectAll)
        txtPassword->selectAll();
    holdButtons(false);
}

void frmLogin::cmd_OK_Click() {
    ProgressBar1->setValue(1);
    // The buttons wait for the check: the window keeps painting meanwhile.
    holdButtons(true);
    // Processing events here lets the disabled buttons paint before the slower checks begin.
    QCoreApplication::processEvents();

    QString typed = comUsers->currentText();
    const QString name = cleanInput(typed);
    // The box shows the cleaned name, so the log entry at the failed-password branch quotes the
    // same text as name.
    comUsers->setEditText(name);
    // During the checks the session holds the typed name at level 0, with the earlier count and
    // last login. A refusal leaves it like that; only a caught AppError logs out.
    m_session.logIn(name, 0, m_session.loginCount(), m_session.lastLoginTime());
    if (name.isEmpty()) {
        refuse(QStringLiteral("请先填写用户名！"), comUsers);
        return;
    }
    std::optional<QString> plainPassword;
    try {
        const std::optional<LoginAccounts::Account> account = LoginAccounts::find(m_session.db(), name);
        if (!account) {
            refuse(QStringLiteral("不存在的用户！"), comUsers);
            return;
        }
        ProgressBar1->setValue(2);
        const QString password = txtPassword->text();
        if (PasswordRule::check(password) != PasswordRule::Fault::None) {
            refuse(QStringLiteral("非法字符，请不要使用汉字字符！"), txtPassword);
            return;
        }
        ProgressBar1->setValue(3);
        // isHash is taken before the check, so a stored plain password can later be handed to the
        // login record.
        const bool isHash = PasswordHash::isHash(account->password);
        if (!passwordMatches(account->password, password)) {
            refuse(QStringLiteral("密码不正确，请重试！"), txtPassword, true);
            writeLog(m_session.db(), name,
                     QStringLiteral("用户 ") + comUsers->currentText() + QStringLiteral(" 输入密码错误"),
                     LogWarning);
            return;
        }
        // The rights of every window are granted by level: an unknown level gets none.
        const qint64 level = account->level;
        // The range is inclusive: a level equal to JuniorOperator or to SuperAdministrator is
        // accepted.
        if (level < JuniorOperator || level > SuperAdministrator) {
            refuse(QStringLiteral("该用户的级别无效，无法登录！请与超级管理员联系。"), comUsers);
            writeLog(m_session.db(), name,
                     QStringLiteral("用户 ") + name + QStringLiteral(" 的级别无效，拒绝登录"), LogWarning);
            return;
        }

        // Input stays blocked until the main window opens, or until a failure re-enables the
        // window.
        setEnabled(false);
        const QString storedName = account->name;
        ProgressBar1->setVisible(true);
        ProgressBar1->setRange(1, 10);
        ProgressBar1->setValue(5);

        // The throw is handled by the catch below, like every other AppError: the session logs
        // out, the failure is reported, and the window works again.
        if (!account->hasLoginCount)
            throw LoginAccounts::missingLoginCount();
        // The count as read; the record after the main window's first paint gives the
        // count as the file then holds it (another copy may log in meanwhile).
        m_session.logIn(storedName, int(level), account->loginCount + 1, account->lastLogin);
        ProgressBar1->setValue(9);
        // A plain password is passed on only when the stored password is not a hash.
        plainPassword = isHash ? std::nullopt : std::optional<QString>(password);
    } catch (const AppError& error) {
        m_session.logOut();
        reportError(m_session, error,
                    {QStringLiteral("登录界面-登录"), QString(), this, ReportVariant::ReportNotLogged});
        setEnabled(true);
        holdButtons(false);
        return;
    }

    // This is cleared before the opener runs, so closing the login window while the main window
    // opens does not end the program.
    frmLoginEnd = false;
    if (mainWindowOpener() && !mainWindowOpener()(this)) {
        // The main window could not load: back to the login, with no one logged in.
        frmLoginEnd = true;
        m_session.logOut();
        ProgressBar1->setVisible(false);
        setEnabled(true);
        holdButtons(false);
        return;
    }
    // The login is written once the main window has painted, on a thread of its own: the
    // disk's wait is not the user's.
    AfterFirstPaint::run(
        this, [session = m_session, login = LoginRecord::Login{m_session.userName(), m_session.userLevel(),
                                                               m_session.lastLoginTime(), currentDateTime(),
                                                               plainPassword, m_pictureIndex}] {
            LoginRecord::start(session, login);
        });
}

void frmLogin::finishRecords() {
    // Pending after-paint work runs first, so that its record has been started before LoginRecord
    // waits for every record.
    AfterFirstPaint::runWaiting();
    LoginRecord::finishAll();
}

void frmLogin::pic_Click(int index) {
    // An index outside pic, or the picture already chosen, changes nothing.
    if (index < 0 || index >= pic.size() || index == m_pictureIndex)
        return;
    for (int i = 0; i < pic.size(); ++i)
        pic[i]->setChecked(i == index);
    m_pictureIndex = index;

    // File numbers start at 1: index 0 loads me_Pic_1.jpg.
    const QString file = appPath + QStringLiteral("Support/Pic/me_Pic_%1.jpg").arg(index + 1);
    if (QFile::exists(file)) {
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull()) {
            // Returning here leaves the new check mark and m_pictureIndex in place, while the
            // previous picture and colours stay.
            MessageBox::error(QStringLiteral("图片文件无法读取：") + reader.errorString());
            return;
        }
        Picture1->setPicture(QPixmap::fromImage(image));
    } else {
        // A missing file still gets the new colours applied below.
        MessageBox::error(QStringLiteral("图片文件不存在，请自定义相关图片！"), QStringLiteral("错误"));
    }
    applyPictureColours(index);
}

void frmLogin::applyPictureColours(int index) {
    // pic_Click only passes an index from 0 to 8, which matches the nine entries.
    const PictureColours& colours = kPictureColours[index];
    for (QWidget* box : {static_cast<QWidget*>(comUsers), static_cast<QWidget*>(txtPassword)}) {
        setColour(box, QPalette::Base, colours.back);
        if (colours.text.isValid())
            setColour(box, QPalette::Text, colours.text);
    }
    if (colours.labels.isValid()) {
        setColour(Label1, QPalette::WindowText, colours.labels);
        setColour(Label2, QPalette::WindowText, colours.labels);
    }
}

void frmLogin::m_Care_Click() {
    // The folder is opened first, then its ReadMe.txt if that file exists.
    Desktop::instance().openPath(appPath + QStringLiteral("Support/Pic"));
    const QString readMe = appPath + QStringLiteral("Support/Pic/ReadMe.txt");
    if (QFile::exists(readMe))
        Desktop::instance().openPath(readMe);
}

void frmLogin::reject() {
    // Escape goes through close, so closeEvent decides whether the program ends, rather than the
    // dialog just being hidden.
    close();
}

void frmLogin::closeEvent(QCloseEvent* event) {
    // After a login the picture choice is stored with the login's record.
    if (frmLoginEnd)
        ProgramEnd::request(0);
    // The close is always accepted.
    event->accept();
}
