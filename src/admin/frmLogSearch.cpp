#include "frmLogSearch.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "ControlName.h"
#include "Help.h"
#include "InputChecks.h"
#include "MessageBox.h"
#include "OptionalDateEdit.h"
#include "TabLeavingDateEdit.h"
#include "frmLog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

frmLogSearch::frmLogSearch(frmLog* log, const Session& session)
    : QDialog(log,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmLogSearch"));
    setWindowTitle(QStringLiteral("高级搜索"));
    Help::setTopic(this, 705);

    comType = new QComboBox;
    comType->setObjectName(QStringLiteral("comType"));
    txtName = new QLineEdit;
    txtName->setObjectName(QStringLiteral("txtName"));
    txtContent = new QLineEdit;
    txtContent->setObjectName(QStringLiteral("txtContent"));
    D_1 = new OptionalDateEdit;
    D_2 = new OptionalDateEdit;
    T_1 = new TabLeavingTimeEdit;
    T_2 = new TabLeavingTimeEdit;
    for (QTimeEdit* time : {T_1, T_2})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("日志类型:")), 0, 0);
    grid->addWidget(comType, 0, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("用户:")), 1, 0);
    grid->addWidget(txtName, 1, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("发生时间:")), 2, 0);
    grid->addWidget(D_1, 2, 1);
    grid->addWidget(T_1, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("至")), 2, 3);
    grid->addWidget(D_2, 2, 4);
    grid->addWidget(T_2, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("事件:")), 3, 0);
    grid->addWidget(txtContent, 3, 1, 1, 5);

    cmdClear = new QPushButton(QStringLiteral(" 清空(&C)"));
    cmdOk = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    cmdOk->setDefault(true);
    cmdClear->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    if (log) {
        connect(this, &frmLogSearch::searchChosen, log, &frmLog::showSearchResult);
        connect(this, &frmLogSearch::closed, log, &frmLog::seniorSearchClosed);
    }
    connect(cmdOk, &QPushButton::clicked, this, &frmLogSearch::cmdOk_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmLogSearch::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogSearch::reject);
    nameControls({{D_1, "D_1"},
                  {T_1, "T_1"},
                  {D_2, "D_2"},
                  {T_2, "T_2"},
                  {cmdClear, "cmdClear"},
                  {cmdOk, "cmdOk"},
                  {cmdCancel, "cmdCancel"}});
    cmdClear_Click();
}

void frmLogSearch::cmdClear_Click() {
    // Unticked pickers stand empty and offer today when ticked.
    for (OptionalDateEdit* date : {D_1, D_2}) {
        date->setDate(currentDateTime().date());
        date->setChecked(false);
    }
    T_1->setTime(QTime(0, 0));
    T_2->setTime(QTime(0, 0));
    comType->clear();
    comType->addItems(
        {QStringLiteral("==忽略=="), QStringLiteral("消息"), QStringLiteral("警告"), QStringLiteral("错误")});
    comType->setCurrentIndex(0);
    txtName->clear();
    txtContent->clear();
    if (m_session.userLevel() < SuperAdministrator) {
        // Below level 3 a user searches the own entries.
        txtName->setText(m_session.userName());
        txtName->setReadOnly(true);
        txtName->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    }
}

LogSearchQuery frmLogSearch::criteria() const {
    LogSearchQuery search;
    search.logType = comType->currentIndex();
    search.userName = txtName->text();
    search.event = txtContent->text();
    if (const std::optional<QDate> from = D_1->value())
        search.from = QDateTime(*from, QTime(T_1->time().hour(), T_1->time().minute(), T_1->time().second()));
    if (const std::optional<QDate> to = D_2->value())
        search.to = QDateTime(*to, QTime(T_2->time().hour(), T_2->time().minute(), T_2->time().second()));
    return search;
}

void frmLogSearch::cmdOk_Click() {
    try {
        for (QLineEdit* box : {txtName, txtContent}) {
            QString typed = box->text();
            box->setText(cleanInput(typed));
        }
        emit searchChosen(LogQuery::ofSearch(criteria()));
    } catch (const AppError& error) {
        MessageBox::show(error.description(), QMessageBox::Ok, MessageBox::Icon::Critical,
                         QStringLiteral("错误"));
    }
}

void frmLogSearch::reject() {
    emit closed();
    QDialog::reject();
}
