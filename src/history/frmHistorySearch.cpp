#include "frmHistorySearch.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "ErrorReport.h"
#include "Help.h"
#include "InputChecks.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "OptionalDateEdit.h"
#include "RecentValues.h"
#include "WindowGeometry.h"
#include "frmHistory.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

frmHistorySearch* openSearch = nullptr;

const QString kLocation = QStringLiteral("历史抽签--高级搜索");

const char* const kFieldCaptions[] = {"字段一", "字段二", "字段三", "字段四", "字段五",   "字段六",
                                      "字段七", "字段八", "字段九", "字段十", "字段十一", "字段十二"};

QLineEdit* textBox(int maxLength) {
    auto* box = new QLineEdit;
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QTimeEdit* timeBox() {
    auto* box = new QTimeEdit;
    box->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return box;
}

QLabel* caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel;
    // Field captions are labels the office named: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

// The cleaned text of a box, shown in the box too.
QString cleanBox(QLineEdit* box) {
    QString typed = box->text();
    box->setText(cleanInput(typed));
    return box->text();
}

std::optional<QDateTime> bound(const OptionalDateEdit* day, const QTimeEdit* time) {
    const std::optional<QDate> date = day->value();
    if (!date)
        return std::nullopt;
    return QDateTime(*date, time->time());
}

} // namespace

frmHistorySearch::frmHistorySearch(frmHistory* history)
    : QDialog(history, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_history(history) {
    setObjectName(QStringLiteral("frmHistorySearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("高级搜索"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("SEARCH")));
    Help::setTopic(this, 1001);
    openSearch = this;
    buildWidgets();
}

frmHistorySearch::~frmHistorySearch() {
    // The flag is cleared when the dialog closes; a dialog destroyed with its
    // history window has nobody left to tell.
    if (openSearch == this)
        openSearch = nullptr;
}

frmHistorySearch* frmHistorySearch::instance() {
    return openSearch;
}

frmHistorySearch* frmHistorySearch::showFor(frmHistory* history) {
    if (openSearch) {
        bringToFront(openSearch);
        return openSearch;
    }
    auto* window = new frmHistorySearch(history);
    history->seniorSearchOpened = true;
    window->loadWindow();
    window->adjustSize();
    window->move(history->geometry().center() - window->rect().center());
    window->show();
    return window;
}

void frmHistorySearch::buildWidgets() {
    comConfirm = new QComboBox;
    txtNo = textBox(50);
    txtName = textBox(100);
    D_1 = new OptionalDateEdit;
    D_2 = new OptionalDateEdit;
    D_3 = new OptionalDateEdit;
    D_4 = new OptionalDateEdit;
    T_1 = timeBox();
    T_2 = timeBox();
    T_3 = timeBox();
    T_4 = timeBox();
    txtAddress = textBox(20);
    txtUserName = textBox(20);
    txtMemo = textBox(0);
    for (int i = 1; i <= 12; ++i) {
        const auto index = size_t(i);
        txtF[index] = textBox(50);
        comF[index] = new QComboBox;
        comF[index]->setEditable(true);
        comF[index]->setInsertPolicy(QComboBox::NoInsert);
        comF[index]->hide();
        lblField[index] = caption(QString::fromUtf8(kFieldCaptions[i - 1]), txtF[index]);
        mirrorTextAndList(txtF[index], comF[index]);
    }
    cmdClear = new QPushButton(QStringLiteral(" 清空(&C)"));
    cmdOk = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    for (QPushButton* button : {cmdClear, cmdOk, cmdCancel})
        button->setAutoDefault(false);
    cmdOk->setDefault(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int row = 0;
    auto pair = [&](const QString& left, QWidget* leftBox, const QString& right, QWidget* rightBox) {
        grid->addWidget(caption(left, leftBox), row, 0);
        grid->addWidget(leftBox, row, 1);
        grid->addWidget(caption(right, rightBox), row, 2);
        grid->addWidget(rightBox, row, 3);
        ++row;
    };
    auto moment = [](OptionalDateEdit* day, QTimeEdit* time) {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(3);
        layout->addWidget(day);
        layout->addWidget(time);
        return box;
    };
    pair(QStringLiteral("是否归档"), comConfirm, QStringLiteral("项目编号"), txtNo);
    grid->addWidget(caption(QStringLiteral("项目名称"), txtName), row, 0);
    grid->addWidget(txtName, row, 1, 1, 3);
    ++row;
    pair(QStringLiteral("评标时间"), moment(D_3, T_3), QStringLiteral("至"), moment(D_4, T_4));
    pair(QStringLiteral("评标地点"), txtAddress, QStringLiteral("抽签人"), txtUserName);
    pair(QStringLiteral("抽签时间"), moment(D_1, T_1), QStringLiteral("至"), moment(D_2, T_2));
    grid->addWidget(caption(QStringLiteral("备注信息"), txtMemo), row, 0);
    grid->addWidget(txtMemo, row, 1, 1, 3);
    ++row;
    for (int i = 1; i <= 12; ++i) {
        const auto index = size_t(i);
        const int column = i % 2 == 1 ? 0 : 2;
        grid->addWidget(lblField[index], row, column);
        grid->addWidget(txtF[index], row, column + 1);
        grid->addWidget(comF[index], row, column + 1);
        if (i % 2 == 0)
            ++row;
    }

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClear);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmHistorySearch::cmdOk_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmHistorySearch::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHistorySearch::reject);
}

void frmHistorySearch::loadWindow() {
    setField();
    try {
        for (int i = 1; i <= 12; ++i)
            fillRememberedList(QStringLiteral("P_Field%1").arg(i), comF[size_t(i)]);
    } catch (const AppError& error) {
        reportError(error, {kLocation, QString(), nullptr, ReportVariant::DescriptionAlone});
    }
    cmdClear_Click();
}

void frmHistorySearch::setField() {
    try {
        const RecordSet settings = dbConn->query(QStringLiteral("SELECT * FROM publicSet LIMIT 1"));
        if (settings.isEmpty()) {
            MessageBox::show(QStringLiteral("读取相关数据错误！"), QMessageBox::Ok,
                             MessageBox::Icon::Warning);
            return;
        }
        for (int i = 1; i <= 12; ++i) {
            const auto index = size_t(i);
            lblField[index]->setText(settings.text(0, QStringLiteral("P_Field%1").arg(i)));
            const bool isList = settings.integer(0, QStringLiteral("P_Field%1_S").arg(i)) != 0;
            comF[index]->setVisible(isList);
            txtF[index]->setVisible(!isList);
            lblField[index]->setBuddy(isList ? static_cast<QWidget*>(comF[index]) : txtF[index]);
        }
    } catch (const AppError& error) {
        reportError(error, {kLocation, QString(), nullptr, ReportVariant::DescriptionAlone});
    }
}

void frmHistorySearch::cmdClear_Click() {
    const QDate today = currentDateTime().date();
    for (OptionalDateEdit* day : {D_1, D_2, D_3, D_4}) {
        day->setDate(today);
        day->setChecked(false);
    }
    // A range's last day counts whole unless the user sets an earlier time.
    T_1->setTime(QTime(0, 0));
    T_3->setTime(QTime(0, 0));
    T_2->setTime(QTime(23, 59, 59));
    T_4->setTime(QTime(23, 59, 59));
    comConfirm->clear();
    comConfirm->addItems({QStringLiteral("==忽略=="), QStringLiteral("未归档"), QStringLiteral("已归档")});
    comConfirm->setCurrentIndex(0);
    for (QLineEdit* box : {txtNo, txtName, txtAddress, txtUserName, txtMemo})
        box->clear();
    for (int i = 1; i <= 12; ++i)
        txtF[size_t(i)]->clear();
    // A junior operator searches only the own projects.
    const bool junior = currUserLevel == JuniorOperator;
    txtUserName->setReadOnly(junior);
    txtUserName->setStyleSheet(
        junior ? QStringLiteral("QLineEdit { background: %1; }").arg(palette().color(QPalette::Window).name())
               : QString());
    if (junior)
        txtUserName->setText(currUserName);
}

ProjectSearchQuery frmHistorySearch::conditions() const {
    ProjectSearchQuery search;
    search.archive =
        comConfirm->currentIndex() < 0 ? ProjectSearchQuery::AnyState : comConfirm->currentIndex();
    QString typed;
    auto cleaned = [&typed](const QLineEdit* box) {
        typed = box->text();
        return cleanInput(typed);
    };
    search.number = cleaned(txtNo);
    search.name = cleaned(txtName);
    search.address = cleaned(txtAddress);
    search.userName = cleaned(txtUserName);
    search.memo = cleaned(txtMemo);
    search.drawFrom = bound(D_1, T_1);
    search.drawTo = bound(D_2, T_2);
    search.evaluationFrom = bound(D_3, T_3);
    search.evaluationTo = bound(D_4, T_4);
    for (int i = 1; i <= 12; ++i)
        search.fields[size_t(i - 1)] = cleaned(txtF[size_t(i)]);
    return search;
}

void frmHistorySearch::cmdOk_Click() {
    // The fixed boxes show what is searched; the custom fields keep their typed text.
    for (QLineEdit* box : {txtNo, txtName, txtAddress, txtUserName, txtMemo})
        cleanBox(box);
    if (!m_history)
        return;
    m_history->changeModeToSenior();
    m_history->SQL = conditions().query();
    m_history->showListAt(1);
}

void frmHistorySearch::reject() {
    close();
}

void frmHistorySearch::closeEvent(QCloseEvent* event) {
    if (m_history)
        m_history->seniorSearchOpened = false;
    // Accepted here: the dialog's own close handling would route back through reject().
    event->accept();
}
