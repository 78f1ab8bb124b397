#include "frmLogin.h"

#include "AppError.h"
#include "AppFolders.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "MessageBox.h"
#include "ProgramEnd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统登录"));
    buildLayout();
}

void frmLogin::buildLayout() {
    Label1 = new QLabel(QStringLiteral("用户"), this);
    Label2 = new QLabel(QStringLiteral("密码"), this);
    comUsers = new QComboBox(this);
    comUsers->setEditable(true);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(10);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(1, 10);
    ProgressBar1->setVisible(false);

    auto* form = new QFormLayout;
    form->addRow(Label1, comUsers);
    form->addRow(Label2, txtPassword);

    cmd_OK = new QPushButton(QStringLiteral(" 登录(&L)"), this);
    cmd_OK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"), this);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(372, 284);
}

bool frmLogin::loadWindow() {
    frmLoginEnd = true;
    try {
        const RecordSet settings = dbConn->query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
        if (settings.isEmpty())
            throw AppError(QStringLiteral("公共设置（publicSet）中没有记录。"), QStringLiteral("Tenvora"),
                           -1);
        const QString version = settings.text(0, QStringLiteral("Version"));
        if (!version.isEmpty() && version != softVersion)
            MessageBox::warning(
                QStringLiteral("数据库的版本低于软件版本，此种情况软件很可能无法正常运行！"
                               "请备份数据后，再使用软件的升级功能进行升级数据库到当前软件版本格式！"));

        const RecordSet users =
            dbConn->query(QStringLiteral("SELECT Name FROM Users ORDER BY lastLogin DESC"));
        if (users.isEmpty()) {
            MessageBox::error(QStringLiteral("无法读取用户信息！"));
            ProgramEnd::request(1);
            return false;
        }
        for (qint64 row = 0; row < users.rowCount(); ++row)
            comUsers->addItem(users.text(row, QStringLiteral("Name")));
        comUsers->setCurrentIndex(0);

        tempPath = AppFolders::privateTempFolder();
    } catch (const AppError& error) {
        reportError(error, {QString(), QString(), nullptr, ReportVariant::DescriptionAlone, true});
    }
    return true;
}

void frmLogin::cmdCancel_Click() {
    close();
}

void frmLogin::reject() {
    close();
}

void frmLogin::closeEvent(QCloseEvent* event) {
    if (frmLoginEnd)
        ProgramEnd::request(0);
    event->accept();
}
