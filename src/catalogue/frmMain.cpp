#include "frmMain.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "ProgramEnd.h"
#include "frmLogin.h"

#include <QCloseEvent>
#include <QLabel>

namespace {

QString levelName(int level) {
    switch (level) {
    case JuniorOperator:
        return QStringLiteral("初级操作员");
    case SeniorOperator:
        return QStringLiteral("高级操作员");
    case SuperAdministrator:
        return QStringLiteral("超级管理员");
    default:
        return QString();
    }
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(programTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    resize(1024, 700);
}

bool frmMain::loadWindow(frmLogin* login) {
    try {
        const RecordSet user =
            dbConn->query(QStringLiteral("SELECT * FROM Users WHERE Name = ? LIMIT 1"), {currUserName});
        if (user.isEmpty()) {
            MessageBox::warning(QStringLiteral("无法找到该用户的信息，系统无法正常运行。"));
            return false;
        }
        const RecordSet settings = dbConn->query(QStringLiteral("SELECT Caption FROM publicSet LIMIT 1"));
        if (!settings.isEmpty()) {
            softCaption = settings.text(0, QStringLiteral("Caption"));
            changeCaption(softCaption);
        }
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("装载主窗体"), QString(), nullptr, ReportVariant::Full});
        return false;
    }
    if (login)
        login->close();
    return true;
}

void frmMain::changeCaption(const QString& newCaption) {
    const QString title = newCaption.isEmpty() ? programTitle : newCaption;
    setWindowTitle(title + QStringLiteral(" - [") + currUserName + QStringLiteral("] - [") +
                   levelName(currUserLevel) + QStringLiteral("]"));
}

void frmMain::closeEvent(QCloseEvent* event) {
    writeLog(QStringLiteral("退出系统"), LogMessage);
    dbConn->close();
    ProgramEnd::request(0);
    event->accept();
}
