/*
 * Builds the advanced project search on AdvancedSearchForm's grid. The grid holds fixed text
 * boxes, two date ranges each made of two optional dates with times, and twelve custom-field rows.
 * Each custom-field row has a text box and a hidden editable list mirrored to it. loadWindow first
 * applies the field set through ProjectFieldBoxes, then fills each list with remembered values,
 * then resets every box through cmdClear_Click. OK cleans the fixed boxes and emits searchChosen
 * with conditions(); closing emits closed. When a history window is given, both signals are wired
 * to it.
 */
#include "frmHistorySearch.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "ControlName.h"
#include "ErrorReport.h"
#include "FormWidgets.h"
#include "InputChecks.h"
#include "OptionalDateEdit.h"
#include "ProjectFieldBoxes.h"
#include "RecentValues.h"
#include "TabLeavingDateEdit.h"
#include "frmHistory.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

// The location named in every error this form reports.
const QString kLocation = QStringLiteral("历史抽签--高级搜索");

// Caption of custom field i is entry i-1.
const char* const kFieldCaptions[] = {"字段一", "字段二", "字段三", "字段四", "字段五",   "字段六",
                                      "字段七", "字段八", "字段九", "字段十", "字段十一", "字段十二"};

// A maxLength of 0 sets no limit; only the memo box uses it.
QLineEdit* textBox(int maxLength) {
    auto* box = new QLineEdit;
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QTimeEdit* timeBox() {
    auto* box = new TabLeavingTimeEdit;
    // Seconds are shown and edited, so the 23:59:59 end times set by the clear command can be seen
    // and changed.
    box->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return box;
}

// An unchecked date leaves that side of the range open (nullopt). Otherwise the date is joined
// with its time; for example, a checked day with a time of 23:59:59 gives that day at 23:59:59.
std::optional<QDateTime> bound(const OptionalDateEdit* day, const QTimeEdit* time) {
    const std::optional<QDate> date = day->value();
    if (!date)
        return std::nullopt;
    return QDateTime(*date, time->time());
}

} // namespace

frmHistorySearch* frmHistorySearch::showFor(frmHistory* history) {
    return showOver<frmHistorySearch>(history);
}

frmHistorySearch::frmHistorySearch(frmHistory* history)
    : AdvancedSearchForm(history, QStringLiteral(" 清空(&C)"), 1001)
    , m_session(history->session()) {
    setObjectName(QStringLiteral("frmHistorySearch"));
    buildWidgets();
    nameControls({{comConfirm, "comConfirm"},
                  {txtNo, "txtNo"},
                  {txtName, "txtName"},
                  {D_3, "D_3"},
                  {T_3, "T_3"},
                  {D_4, "D_4"},
                  {T_4, "T_4"},
                  {txtAddress, "txtAddress"},
                  {txtUserName, "txtUserName"},
                  {D_1, "D_1"},
                  {T_1, "T_1"},
                  {D_2, "D_2"},
                  {T_2, "T_2"},
                  {txtMemo, "txtMemo"}});
    nameControlArray(lblField, "lblField");
    nameControlArray(txtF, "txtF");
    nameControlArray(comF, "comF");
    // With no history window, no signals are connected and a search reaches no list.
    if (history) {
        connect(this, &frmHistorySearch::searchChosen, history, &frmHistory::showSearchResult);
        connect(this, &frmHistorySearch::closed, history, &frmHistory::seniorSearchClosed);
    }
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
    // The three field arrays are indexed 1 to 12 to match the field numbers; slot 0 stays null.
    for (int i = 1; i <= 12; ++i) {
        const auto index = size_t(i);
        txtF[index] = textBox(50);
        comF[index] = new QComboBox;
        comF[index]->setEditable(true);
        comF[index]->setInsertPolicy(QComboBox::NoInsert);
        // Starts hidden; the text box and this list share one grid cell, and showAsSet decides how
        // the field appears.
        comF[index]->hide();
        lblField[index] = FormWidgets::fieldLabel(QString::fromUtf8(kFieldCaptions[i - 1]), txtF[index]);
        mirrorTextAndList(txtF[index], comF[index]);
    }
    auto pair = [this](const QString& left, QWidget* leftBox, const QString& right, QWidget* rightBox) {
        addPair(FormWidgets::fieldLabel(left, leftBox), leftBox, FormWidgets::fieldLabel(right, rightBox),
                rightBox);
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
    addWhole(FormWidgets::fieldLabel(QStringLiteral("项目名称"), txtName), txtName);
    pair(QStringLiteral("评标时间"), moment(D_3, T_3), QStringLiteral("至"), moment(D_4, T_4));
    pair(QStringLiteral("评标地点"), txtAddress, QStringLiteral("抽签人"), txtUserName);
    pair(QStringLiteral("抽签时间"), moment(D_1, T_1), QStringLiteral("至"), moment(D_2, T_2));
    addWhole(FormWidgets::fieldLabel(QStringLiteral("备注信息"), txtMemo), txtMemo);
    for (int i = 1; i <= 12; ++i) {
        const auto index = size_t(i);
        // Odd fields take columns 0 and 1, even fields take columns 2 and 3, and the row advances
        // after each even field: fields 1 and 2 share a row, then 3 and 4, and so on.
        const int column = i % 2 == 1 ? 0 : 2;
        grid()->addWidget(lblField[index], row(), column);
        grid()->addWidget(txtF[index], row(), column + 1);
        grid()->addWidget(comF[index], row(), column + 1);
        if (i % 2 == 0)
            nextRow();
    }
    finishLayout();

    connect(cmdOk, &QPushButton::clicked, this, &frmHistorySearch::cmdOk_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmHistorySearch::cmdClear_Click);
}

void frmHistorySearch::loadWindow() {
    // The field set is applied before the remembered lists are filled, and the clear command runs
    // last so the boxes start from their defaults.
    setField();
    try {
        // The lists are read from columns P_Field1 to P_Field12 in turn. A failure stops the
        // remaining lists and is reported once.
        for (int i = 1; i <= 12; ++i)
            fillRememberedList(m_session.db(), QStringLiteral("P_Field%1").arg(i), comF[size_t(i)]);
    } catch (const AppError& error) {
        reportError(m_session, error, {kLocation, QString(), nullptr, ReportVariant::DescriptionAlone});
    }
    cmdClear_Click();
}

void frmHistorySearch::setField() {
    try {
        ProjectFieldBoxes{lblField, txtF, comF}.showAsSet(m_session.db());
    } catch (const AppError& error) {
        reportError(m_session, error, {kLocation, QString(), nullptr, ReportVariant::DescriptionAlone});
    }
}

void frmHistorySearch::cmdClear_Click() {
    // Each date shows today but is unchecked, so no time bound applies until the user checks one.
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
    // The state list is rebuilt on every clear and index 0 is selected; conditions() passes the
    // chosen index as the archive state.
    comConfirm->clear();
    comConfirm->addItems({QStringLiteral("==忽略=="), QStringLiteral("未归档"), QStringLiteral("已归档")});
    comConfirm->setCurrentIndex(0);
    for (QLineEdit* box : {txtNo, txtName, txtAddress, txtUserName, txtMemo})
        box->clear();
    for (int i = 1; i <= 12; ++i)
        txtF[size_t(i)]->clear();
    // A junior operator searches only the own projects.
    const bool junior = m_session.userLevel() == JuniorOperator;
    txtUserName->setReadOnly(junior);
    // The read-only box takes the window's background colour, so it looks different from the
    // editable boxes.
    txtUserName->setStyleSheet(
        junior ? QStringLiteral("QLineEdit { background: %1; }").arg(palette().color(QPalette::Window).name())
               : QString());
    if (junior)
        txtUserName->setText(m_session.userName());
}

ProjectSearch frmHistorySearch::conditions() const {
    ProjectSearch search;
    // An empty list (index -1) means any state; otherwise the index is passed through unchanged.
    search.archive = comConfirm->currentIndex() < 0 ? ProjectSearch::AnyState : comConfirm->currentIndex();
    QString typed;
    // cleanInput works on a copy of the text, so the boxes themselves keep what was typed.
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
    emit searchChosen(conditions());
}

void frmHistorySearch::closeEvent(QCloseEvent* event) {
    // closed is emitted before the base class handles the close.
    emit closed();
    AdvancedSearchForm::closeEvent(event);
}
