#include "frmModiPwd.h"

#include "AppError.h"
#include "ControlName.h"
#include "DateTimeText.h"
#include "Help.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "PasswordRule.h"
#include "UserAccounts.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFrame* whiteBox() {
    auto* box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    box->setPalette(palette);
    return box;
}

} // namespace

frmModiPwd::frmModiPwd(const Session& session, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmModiPwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    Help::setTopic(this, 702);
    setWindowIcon(MenuIcons::icon(QStringLiteral("PWD")));

    cmdOk = new QPushButton(QStringLiteral(" 确 定(&O)"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取 消(&C)"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmModiPwd::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmModiPwd::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makerLogo(), 0, Qt::AlignBottom);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildAccountBox());
    layout->addWidget(buildPasswordBox());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    nameControls({{Label5, "Label5"},
                  {Label6, "Label6"},
                  {Label7, "Label7"},
                  {Label8, "Label8"},
                  {cmdOk, "cmdOk"},
                  {cmdCancel, "cmdCancel"}});
    nameControlArray(txtPwd, "txtPwd");
    txtPwd[0]->setFocus();
}

QWidget* frmModiPwd::buildAccountBox() {
    Label5 = new QLabel;
    Label5->setTextFormat(Qt::PlainText);
    Label5->setText(m_session.userName());
    Label6 = new QLabel(UserAccounts::levelText(m_session.userLevel()));
    Label7 = new QLabel(QString::number(m_session.loginCount()));
    // Empty when the account had never logged in before.
    Label8 =
        new QLabel(m_session.lastLoginTime().isValid() ? dateTimeText(m_session.lastLoginTime()) : QString());
    QFrame* box = whiteBox();
    auto* fields = new QFormLayout(box);
    fields->addRow(QStringLiteral("用户名:"), Label5);
    fields->addRow(QStringLiteral("等级:"), Label6);
    fields->addRow(QStringLiteral("登录次数:"), Label7);
    fields->addRow(QStringLiteral("上次登录:"), Label8);
    return box;
}

QWidget* frmModiPwd::buildPasswordBox() {
    QFrame* box = whiteBox();
    auto* fields = new QFormLayout(box);
    const QString captions[3] = {QStringLiteral("原密码(&D):"), QStringLiteral("新密码(&N):"),
                                 QStringLiteral("重复新密码(&R):")};
    for (int i = 0; i < 3; ++i) {
        txtPwd[i] = new QLineEdit;
        txtPwd[i]->setEchoMode(QLineEdit::Password);
        txtPwd[i]->setMaxLength(PasswordRule::kMaxLength);
        txtPwd[i]->setMinimumWidth(160);
        auto* label = new QLabel(captions[i]);
        label->setBuddy(txtPwd[i]);
        fields->addRow(label, txtPwd[i]);
    }
    return box;
}

void frmModiPwd::showModalOver(QWidget* owner, const Session& session) {
    frmModiPwd window(session, owner);
    window.exec();
}

void frmModiPwd::refuse(const QString& text, const QString& title, int focusBox) {
    MessageBox::warning(text, title);
    if (focusBox >= 0)
        txtPwd[focusBox]->setFocus();
}

void frmModiPwd::cmdOk_Click() {
    const QString newPassword = txtPwd[1]->text();
    if (txtPwd[2]->text() != newPassword) {
        refuse(QStringLiteral("两次输入的新密码不一样，请重新输入！"), QStringLiteral("警告"), 1);
        return;
    }
    const PasswordRule::Fault fault = PasswordRule::check(newPassword);
    if (fault != PasswordRule::Fault::None) {
        refuse(PasswordRule::refusalText(fault), QString(), 1);
        return;
    }
    UserAccounts::Outcome outcome;
    try {
        outcome = UserAccounts::changePassword(m_session.db(), m_session.userName(), txtPwd[0]->text(),
                                               newPassword);
    } catch (const AppError& error) {
        MessageBox::error(error.description());
        return;
    }
    switch (outcome) {
    case UserAccounts::Outcome::NotFound:
        MessageBox::error(QStringLiteral("没有从数据库中找到该信息，请重新运行本系统！"),
                          QStringLiteral("错误"));
        return;
    case UserAccounts::Outcome::WrongOldPassword:
        writeLog(m_session, QStringLiteral("原密码错误，修改密码失败"), LogWarning);
        refuse(QStringLiteral("原密码错误，修改密码失败！"), QStringLiteral("警告"), 0);
        return;
    default:
        break;
    }
    writeLog(m_session, QStringLiteral("修改密码成功"), LogMessage);
    MessageBox::information(QStringLiteral("修改密码成功！"), QStringLiteral("操作成功"));
    accept();
}
