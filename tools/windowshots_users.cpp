// Screenshots of the accounts window (list and editor) and the password change.
// Needs dbConn open, logged in as admin.
#include "AppState.h"
#include "Controls.h"
#include "ListView.h"
#include "PasswordHash.h"
#include "ProgramState.h"
#include "frmModiPwd.h"
#include "frmUsers.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>

namespace {

void grab(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

void shootUserWindows(const QString& outputFolder) {
    const struct {
        const char* name;
        int level;
        int logins;
        const char* lastLogin;
    } accounts[] = {{"王主任", 3, 57, "2026-11-30 17:42:05"},
                    {"李晓燕", 2, 128, "2026-11-30 09:12:44"},
                    {"zhangwei", 1, 6, "2026-11-02 14:03:10"}};
    // Three accounts are added with different levels, login counts and last logins, each with the
    // hash of an empty password.
    for (const auto& account : accounts)
        dbConn->execute(QStringLiteral("INSERT INTO Users (Name, Class, Password, loginCount, lastLogin) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {QString::fromUtf8(account.name), account.level, PasswordHash::hash(QString()),
                         account.logins, QString::fromLatin1(account.lastLogin)});
    {
        frmUsers window(programSession());
        // If loadWindow fails, none of the three account shots are taken.
        if (window.loadWindow()) {
            grab(window, outputFolder, QStringLiteral("frmUsers"));
            // The add form is filled and shot, then cancelled, so the edit that follows starts
            // from the list.
            window.Add();
            control<QLineEdit>(window, "txtUserName")->setText(QStringLiteral("陈静"));
            control<QLineEdit>(window, "txtPassword")->setText(QStringLiteral("abc123"));
            grab(window, outputFolder, QStringLiteral("frmUsers_add"));
            window.cmdCancel_Click();
            // The second row of the list is selected so that Edit opens that account.
            control<ListView>(window, "lstView")
                ->setCurrentItem(control<ListView>(window, "lstView")->topLevelItem(1));
            window.Edit();
            grab(window, outputFolder, QStringLiteral("frmUsers_edit"));
        }
    }
    // The login count and last login time are set before the password window is built, so the
    // window sees these values if it uses them.
    currLoginCount = 58;
    lastLoginTime = QDateTime(QDate(2026, 11, 30), QTime(17, 42, 5));
    frmModiPwd change(programSession());
    // The first of the txtPwd fields is filled in before the shot.
    control<QLineEdit>(change, "txtPwd", 0)->setText(QStringLiteral("admin"));
    grab(change, outputFolder, QStringLiteral("frmModiPwd"));
}
