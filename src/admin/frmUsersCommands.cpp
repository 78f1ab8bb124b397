// The accounts window's commands: the editor (add, modify, save, cancel) and the removal.
#include "frmUsers.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "InputChecks.h"
#include "ListView.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "PasswordRule.h"
#include "UserAccounts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <optional>

namespace {

const QString kCaption = QStringLiteral("用户管理");

} // namespace

void frmUsers::paintBox(QLineEdit* box, bool enabled) {
    // A box the user cannot type into takes the window's colour, as the form's background.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, enabled ? Qt::white : this->palette().color(QPalette::Window));
    box->setPalette(palette);
    box->setEnabled(enabled);
    box->clear();
}

void frmUsers::showEditor(const QString& captionSuffix) {
    m_faces->setCurrentIndex(1);
    setWindowTitle(kCaption + captionSuffix);
    txtPassword->clear();
    txtRe->clear();
    // A new account with both boxes empty has an empty password; a modified one keeps its own.
    lblKeepPassword->setVisible(editMode == 2);
}

void frmUsers::Add() {
    if (!permitted(JuniorOperator))
        return;
    editMode = 1;
    showEditor(QStringLiteral("-[增加用户]"));
    paintBox(txtOld, false);
    paintBox(txtUserName, true);
    comClass->setCurrentIndex(SeniorOperator - 1);
    comClass->setEnabled(true);
    keptRow = currRow;
    txtUserName->setFocus();
}

void frmUsers::Edit() {
    const QTreeWidgetItem* item = currentRowItem();
    if (!item)
        return;
    if (!permitted(rowLevel(item))) {
        lstView->setFocus();
        return;
    }
    editMode = 2;
    showEditor(QStringLiteral("-[修改用户]"));
    paintBox(txtUserName, false);
    txtUserName->setText(item->text(0));
    comClass->setCurrentIndex(rowLevel(item) - 1);
    // One's own account needs the old password and keeps its level.
    const bool own = item->text(0) == m_session.userName();
    paintBox(txtOld, own);
    comClass->setEnabled(!own);
    keptRow = currRow;
    (own ? static_cast<QWidget*>(txtOld) : static_cast<QWidget*>(txtPassword))->setFocus();
}

void frmUsers::cmdCancel_Click() {
    m_faces->setCurrentIndex(0);
    setWindowTitle(kCaption);
    lstView->setFocus();
}

bool frmUsers::nameListed(const QString& name) const {
    const QString wanted = name.trimmed().toUpper();
    for (int row = 0; row < lstView->topLevelItemCount(); ++row) {
        if (editMode == 2 && row + 1 == currRow)
            continue;
        if (lstView->topLevelItem(row)->text(0).trimmed().toUpper() == wanted)
            return true;
    }
    return false;
}

bool frmUsers::checkSaveInput(QString& name, int& level) {
    QString typed = txtUserName->text();
    // Apostrophes removed from between blanks could leave blanks at the ends.
    name = cleanInput(typed).trimmed();
    txtUserName->setText(name);
    if (name.isEmpty()) {
        MessageBox::error(QStringLiteral("姓名不能为空！"), QStringLiteral("错误"));
        txtUserName->setFocus();
        return false;
    }
    if (txtRe->text() != txtPassword->text()) {
        MessageBox::error(QStringLiteral("两次输入的密码不一样！"), QStringLiteral("错误"));
        return false;
    }
    // A password the login could not take would lock the account out.
    const PasswordRule::Fault fault = PasswordRule::check(txtPassword->text());
    if (fault != PasswordRule::Fault::None) {
        MessageBox::warning(PasswordRule::refusalText(fault));
        txtPassword->setFocus();
        return false;
    }
    if (nameListed(name)) {
        MessageBox::warning(QStringLiteral("该用户名已经存在，请用其他用户名！"),
                            QStringLiteral("用户已存在"));
        return false;
    }
    level = comClass->currentIndex() + 1;
    if (level < JuniorOperator) {
        // A row whose stored level is none of the three offers no choice until one is made.
        comClass->setFocus();
        return false;
    }
    return permitted(level);
}

bool frmUsers::saveNewAccount(const QString& name, int level) {
    if (UserAccounts::addAccount(m_session.db(), name, level, txtPassword->text()) ==
        UserAccounts::Outcome::NameTaken) {
        // Another copy of the program added it meanwhile.
        MessageBox::warning(QStringLiteral("该用户名已经存在，请用其他用户名！"),
                            QStringLiteral("用户已存在"));
        return false;
    }
    writeLog(m_session,
             QStringLiteral("增加用户“") + name + QStringLiteral("”  用户等级：") + QString::number(level),
             LogMessage);
    return true;
}

bool frmUsers::saveModifiedAccount(const QString& name, int level) {
    const bool own = name == m_session.userName();
    // Both password boxes left empty keep the stored password.
    const bool keepPassword = txtPassword->text().isEmpty() && txtRe->text().isEmpty();
    const std::optional<QString> newPassword =
        keepPassword ? std::nullopt : std::optional<QString>(txtPassword->text());
    const std::optional<QString> oldPassword = own ? std::optional<QString>(txtOld->text()) : std::nullopt;
    switch (UserAccounts::modifyAccount(m_session.db(), name, level, newPassword, oldPassword)) {
    case UserAccounts::Outcome::WrongOldPassword:
        MessageBox::error(QStringLiteral("原密码输入有误！"), QStringLiteral("错误"));
        txtOld->setFocus();
        return false;
    case UserAccounts::Outcome::NotFound:
        MessageBox::error(QStringLiteral("没有从数据库中找到该信息，请重新运行本系统！"),
                          QStringLiteral("错误"));
        return false;
    default:
        break;
    }
    MessageBox::information(QStringLiteral("修改用户信息成功！"), QStringLiteral("操作成功"));
    return true;
}

void frmUsers::cmdOK_Click() {
    QString name;
    int level = 0;
    if (!checkSaveInput(name, level))
        return;
    try {
        const bool stored = editMode == 1 ? saveNewAccount(name, level) : saveModifiedAccount(name, level);
        if (!stored)
            return;
        showUsers();
        selectRow(editMode == 1 ? lstView->topLevelItemCount() : keptRow);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("用户管理--保存用户信息"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    cmdCancel_Click();
}

void frmUsers::Remove() {
    const QTreeWidgetItem* item = currentRowItem();
    if (!item)
        return;
    const QString name = item->text(0).trimmed();
    if (name == m_session.userName().trimmed()) {
        MessageBox::error(QStringLiteral("不允许删除自己！"), QStringLiteral("警告"));
        lstView->setFocus();
        return;
    }
    if (!permitted(rowLevel(item))) {
        lstView->setFocus();
        return;
    }
    if (MessageBox::show(QStringLiteral("删除后，将不可恢复，确实要删除吗？"),
                         QMessageBox::Yes | QMessageBox::No, MessageBox::Icon::Question,
                         QStringLiteral("确定要删除『") + item->text(0) + QStringLiteral("』吗?"),
                         QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        UserAccounts::removeAccount(m_session.db(), name);
    } catch (const AppError& error) {
        MessageBox::error(error.description(), QStringLiteral("错误"));
        return;
    }
    writeLog(m_session, QStringLiteral("删除用户“") + name + QStringLiteral("”"), LogMessage);
    keptRow = currRow;
    try {
        showUsers();
    } catch (const AppError& error) {
        MessageBox::error(error.description(), QStringLiteral("错误"));
        return;
    }
    keptRow = std::min(keptRow, lstView->topLevelItemCount());
    selectRow(keptRow);
    lstView->setFocus();
}
