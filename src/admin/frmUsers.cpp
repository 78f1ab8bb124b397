// The accounts window: building it, its load, the list and its keys.
#include "frmUsers.h"

#include "AppError.h"
#include "AppState.h"
#include "ColumnLimit.h"
#include "ControlName.h"
#include "ErrorReport.h"
#include "Help.h"
#include "HighlightedRow.h"
#include "ListView.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "PasswordRule.h"
#include "ToolBarKeys.h"
#include "UserAccounts.h"
#include "frmShortCut.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("用户管理");

constexpr int pixels(int twips) {
    return twips / 15;
}

} // namespace

frmUsers::frmUsers(const Session& session, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(kCaption);
    Help::setTopic(this, 701);
    setWindowIcon(MenuIcons::icon(QStringLiteral("USERS")));
    buildToolBar();
    buildList();
    buildEditor();

    auto* listFace = new QWidget;
    auto* listLayout = new QVBoxLayout(listFace);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    listLayout->addWidget(Picture1);
    listLayout->addWidget(lstView);

    auto* editorFace = new QWidget;
    auto* editorLayout = new QVBoxLayout(editorFace);
    editorLayout->setContentsMargins(pixels(630) - 8, pixels(300), 8, 0);
    editorLayout->addWidget(Frame1, 0, Qt::AlignLeft | Qt::AlignTop);
    editorLayout->addStretch();

    m_faces = new QStackedWidget(this);
    m_faces->addWidget(listFace);
    m_faces->addWidget(editorFace);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(m_faces);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    nameControls({{Toolbar1, "Toolbar1"},
                  {txtUserName, "txtUserName"},
                  {txtOld, "txtOld"},
                  {txtPassword, "txtPassword"},
                  {txtRe, "txtRe"},
                  {comClass, "comClass"},
                  {cmdOK, "cmdOK"},
                  {cmdCancel, "cmdCancel"}});
    connectPopupMenu();
}

void frmUsers::buildToolBar() {
    Picture1 = new QWidget;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Toolbar1 = new QToolBar(Picture1);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    ToolBarKeys::reachByTab(Toolbar1);
    auto button = [this](const MenuIcons::ToolButton& entry, auto handler) {
        QAction* action = MenuIcons::addToolButton(Toolbar1, entry);
        m_buttons.insert(action->objectName(), action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    button({"Add", "增加 ", "ADD", "增加一个新的用户"}, &frmUsers::Add);
    m_editButton = button({"Edit", "修改 ", "EDIT", "修改当前用户信息"}, &frmUsers::Edit);
    m_removeButton = button({"Remove", "删除 ", "REMOVE", "删除当前用户... Delete"}, &frmUsers::Remove);
    button({"Exit", "退出 ", "EXIT", "关闭用户管理 Esc"}, &frmUsers::close);
    auto* layout = new QHBoxLayout(Picture1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
}

void frmUsers::buildList() {
    lstView = new ListView;
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setToolTip(QStringLiteral("点鼠标右键弹出功能菜单"));
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setContextMenuPolicy(Qt::CustomContextMenu);
    lstView->header()->setSectionsMovable(false);
    lstView->addColumn({QStringLiteral("Name"), QStringLiteral("姓名"), pixels(1400), 0, 0});
    lstView->addColumn({QStringLiteral("Class"), QStringLiteral("权限"), pixels(1500), 2, 1});
    lstView->addColumn({QStringLiteral("loginCount"), QStringLiteral("登录次数"), pixels(1000), 2, 2});
    lstView->addColumn({QStringLiteral("lastLogin"), QStringLiteral("最后登录时间"), pixels(2100), 0, 3});
    lstView->setFixedSize(pixels(1400 + 1500 + 1000 + 2100) + 24, 240);
    lstView->installEventFilter(this);
    // Edit and Remove act on the highlighted account, and only while one is highlighted.
    m_highlight = new HighlightedRow(lstView);
    connect(m_highlight, &HighlightedRow::changed, this, &frmUsers::onCurrentRowChanged);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { Edit(); });
    connect(lstView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { popupMenu(lstView->viewport()->mapToGlobal(position)); });
}

void frmUsers::buildEditor() {
    Frame1 = new QWidget;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtUserName = new QLineEdit;
    ColumnLimit::limit(txtUserName, QStringLiteral("Users"), QStringLiteral("Name"));
    txtOld = new QLineEdit;
    txtPassword = new QLineEdit;
    txtRe = new QLineEdit;
    for (QLineEdit* box : {txtOld, txtPassword, txtRe}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(PasswordRule::kMaxLength);
    }
    comClass = new QComboBox;
    for (int level = JuniorOperator; level <= SuperAdministrator; ++level)
        comClass->addItem(UserAccounts::levelText(level));
    for (QWidget* box : std::initializer_list<QWidget*>{txtUserName, txtOld, txtPassword, txtRe, comClass})
        box->setFixedWidth(150);

    auto* fields = new QFormLayout;
    const auto addField = [fields](const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption);
        label->setBuddy(box);
        fields->addRow(label, box);
    };
    addField(QStringLiteral("用户名(&U):"), txtUserName);
    addField(QStringLiteral("原密码(&L):"), txtOld);
    addField(QStringLiteral("新密码(&N):"), txtPassword);
    addField(QStringLiteral("重复密码(&R):"), txtRe);
    lblKeepPassword = new QLabel(QStringLiteral("两个密码框都留空，保留原来的密码"));
    lblKeepPassword->setObjectName(QStringLiteral("lblKeepPassword"));
    lblKeepPassword->setStyleSheet(QStringLiteral("color: #555555;"));
    fields->addRow(QString(), lblKeepPassword);
    addField(QStringLiteral("用户权限(&C):"), comClass);

    cmdOK = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmUsers::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUsers::cmdCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(Frame1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

void frmUsers::connectPopupMenu() {
    frmShortCut& shortCut = frmShortCut::instance();
    shortCut.setHandler(QStringLiteral("m_User(0)"), this, [this] { Add(); });
    shortCut.setHandler(QStringLiteral("m_User(1)"), this, [this] { Edit(); });
    shortCut.setHandler(QStringLiteral("m_User(2)"), this, [this] { Remove(); });
}

void frmUsers::showModalOver(QWidget* owner, const Session& session, const QString& listStyle) {
    frmUsers window(session, owner);
    if (!window.loadWindow(listStyle))
        return;
    // The keys start on the list, not on the toolbar above it.
    window.lstView->setFocus();
    window.exec();
}

bool frmUsers::loadWindow(const QString& listStyle) {
    if (!permitted(JuniorOperator))
        return false;
    m_faces->setCurrentIndex(0);
    lstView->setStyleSheet(listStyle);
    try {
        showUsers();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("用户管理--装载窗体"), QString(), nullptr, ReportVariant::Full});
    }
    selectRow(1);
    return true;
}

bool frmUsers::permitted(int targetLevel) {
    if (m_session.userLevel() >= SuperAdministrator && targetLevel <= m_session.userLevel())
        return true;
    MessageBox::warning(QStringLiteral("不具备进行此项操作的权限！"));
    return false;
}

void frmUsers::showUsers() {
    lstView->clear();
    const QList<UserAccounts::Listed> users = UserAccounts::accountsByLastLogin(m_session.db());
    const QIcon icon = MenuIcons::icon(QStringLiteral("USERS"));
    for (const UserAccounts::Listed& user : users) {
        auto* item = new QTreeWidgetItem(lstView);
        item->setIcon(0, icon);
        item->setText(0, user.name);
        item->setData(1, Qt::UserRole, user.level);
        item->setText(1, UserAccounts::levelText(user.level));
        item->setText(2, QString::number(user.loginCount));
        item->setText(3, user.lastLogin);
        for (int column = 0; column < lstView->columnCountOfHeaders(); ++column)
            item->setTextAlignment(column, ListView::qtAlignment(lstView->columnAt(column).alignment));
    }
}

void frmUsers::selectRow(int row) {
    const int count = lstView->topLevelItemCount();
    m_highlight->setPosition(count == 0 ? 0 : std::clamp(row, 1, count));
}

void frmUsers::onCurrentRowChanged() {
    currRow = int(m_highlight->position());
    const bool hasRow = currRow >= 1;
    m_editButton->setEnabled(hasRow);
    m_removeButton->setEnabled(hasRow);
}

QTreeWidgetItem* frmUsers::currentRowItem() const {
    if (currRow < 1 || currRow > lstView->topLevelItemCount())
        return nullptr;
    return lstView->topLevelItem(currRow - 1);
}

int frmUsers::rowLevel(const QTreeWidgetItem* item) const {
    return item->data(1, Qt::UserRole).toInt();
}

bool frmUsers::editorShown() const {
    return m_faces->currentIndex() == 1;
}

void frmUsers::popupMenu(const QPoint& globalPosition) {
    frmShortCut& shortCut = frmShortCut::instance();
    // The window's own rules decide each command; the menu offers what they allow.
    const bool manager = m_session.userLevel() >= SuperAdministrator;
    shortCut.item(QStringLiteral("m_User(0)"))->setEnabled(manager);
    shortCut.item(QStringLiteral("m_User(1)"))->setEnabled(manager && currRow >= 1);
    shortCut.item(QStringLiteral("m_User(2)"))->setEnabled(manager && currRow >= 1);
    shortCut.popup(QStringLiteral("m_Users"), globalPosition, shortCut.item(QStringLiteral("m_User(1)")));
}

bool frmUsers::handleListKey(int key) {
    switch (key) {
    case Qt::Key_A:
        Add();
        return true;
    case Qt::Key_M:
    case Qt::Key_F2:
        Edit();
        return true;
    case Qt::Key_R:
    case Qt::Key_Delete:
        Remove();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Menu:
        popupMenu(lstView->mapToGlobal(QPoint(lstView->width() / 2, pixels(600))));
        return true;
    default:
        return false;
    }
}

bool frmUsers::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstView && event->type() == QEvent::KeyPress && lstView->topLevelItemCount() > 0) {
        if (handleListKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmUsers::keyPressEvent(QKeyEvent* event) {
    // Esc in the editor cancels the edit; on the list it closes the window.
    if (event->key() == Qt::Key_Escape && editorShown()) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
