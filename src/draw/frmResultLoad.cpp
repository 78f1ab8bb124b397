// The result window: its load, the remembered-value lists, the custom fields
// and the filling of the list by the draw.
#include "frmResult.h"

#include "AppError.h"
#include "Clock.h"
#include "DateTimeText.h"
#include "ErrorReport.h"
#include "EvaluationPlaces.h"
#include "Help.h"
#include "ListView.h"
#include "MenuIcons.h"
#include "ProjectFieldBoxes.h"
#include "ProjectStore.h"
#include "PropertyValueStore.h"
#include "RecentValues.h"
#include "SettingsPages.h"
#include "SupplierRecord.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimeEdit>

namespace {

// The location text given to every load-time error report in this file.
const QString kLoadLocation = QStringLiteral("抽签结果--窗体装载");

// Rounds twips to the nearest pixel. pixels(4699) = 4706 / 15 = 313 and pixels(2390) = 2397 / 15 =
// 159, the heights applyDetailState uses.
constexpr int pixels(int twips) {
    return (twips + 7) / 15;
}

void reportLoadError(const Session& session, const AppError& error) {
    reportError(session, error, {kLoadLocation, QString(), nullptr, ReportVariant::Full});
}

} // namespace

// Called from the constructor once the controls exist. It resets alreadySave, sets today's date
// and, for a project edit, hides the list, the status bar and the View and Condition buttons.
void frmResult::Form_Load() {
    alreadySave = false;
    // The program's icon, as the main window shows it, and the main list's look.
    setWindowIcon(QApplication::windowIcon());
    lstView->setStyleSheet(m_listStyle);
    DTDate->setDate(currentDateTime().date());
    txtTitle->selectAll();
    comAddr->clearEditText();
    updateClockPanels();

    if (m_mode == DrawMode::ModifyProject) {
        // A project edit shows only the project's own data.
        Help::setTopic(this, 1006);
        lstView->hide();
        StatusBar1->hide();
        m_viewButton->setVisible(false);
        m_conditionButton->setVisible(false);
    }

    // Falls back to closed details if showDetail throws. The throw also skips fillPlaceList, which
    // leaves the place list as it was.
    m_detailOpen = false;
    try {
        m_detailOpen = ProjectStore::showDetail(m_session.db());
        fillPlaceList();
    } catch (const AppError& error) {
        reportLoadError(m_session, error);
    }
    // setField and the timer still run after a load error, since each catches its own errors.
    setField();
    tmrRead.start();
    // Runs last so that a project edit sizes its window to the final detail state.
    applyDetailState();
}

void frmResult::fillPlaceList() {
    const QStringList places = EvaluationPlaces::names(m_session.db());
    comAddr->clear();
    comAddr->addItems(places);
    // Index -1 clears the choice. If the edit text is then blank and places exist, the first one
    // is chosen.
    comAddr->setCurrentIndex(-1);
    // The most recently used place is proposed.
    if (comAddr->currentText().trimmed().isEmpty() && comAddr->count() > 0)
        comAddr->setCurrentIndex(0);
}

void frmResult::tmrRead_Timer() {
    tmrRead.stop();
    try {
        // An error from any fill stops the rest, so later fields stay unfilled and one report is
        // shown. Only a new draw picks the first address when the place is blank.
        fillRememberedList(m_session.db(), QStringLiteral("Address"), comAddr);
        if (m_mode == DrawMode::New && comAddr->currentText().isEmpty() && comAddr->count() > 0)
            comAddr->setCurrentIndex(0);
        for (int i = 1; i <= 12; ++i)
            fillRememberedList(m_session.db(), QStringLiteral("P_Field%1").arg(i), comF[size_t(i)]);
    } catch (const AppError& error) {
        reportLoadError(m_session, error);
    }
}

void frmResult::setField() {
    try {
        const std::optional<std::array<bool, 12>> isList =
            ProjectFieldBoxes{lblField, txtF, comF}.showAsSet(m_session.db());
        if (!isList)
            return;
        for (size_t index = 1; index <= 12; ++index) {
            lblField[index]->setToolTip(
                QStringLiteral("鼠标点击 或 到“工具”-“参数设置”中,点“自定义”，设置该自定义字段的名称"));
            // Shifts the flags to the 1-based array: field 1's flag comes from isList[0].
            m_fieldIsList[index] = (*isList)[index - 1];
        }
    } catch (const AppError& error) {
        reportLoadError(m_session, error);
    }
}

void frmResult::lblShowDetail_Click() {
    m_detailOpen = !m_detailOpen;
    applyDetailState();
}

void frmResult::applyDetailState() {
    fmeDetail->setVisible(m_detailOpen);
    // The "tag" property mirrors the state as "1" or "0".
    lblShowDetail->setProperty("tag", m_detailOpen ? QStringLiteral("1") : QStringLiteral("0"));
    lblShowDetail->setText(m_detailOpen ? QStringLiteral("∧ 隐藏项目详细信息")
                                        : QStringLiteral("∨ 显示项目详细信息"));
    // Without the list, a project edit fits its window to the details.
    if (m_mode == DrawMode::ModifyProject && !isMaximized()) {
        // Activating the layout first makes minimumSizeHint reflect fmeDetail's new visibility.
        layout()->activate();
        resize(width(), std::max(minimumSizeHint().height(), pixels(m_detailOpen ? 4699 : 2390)));
    }
}

void frmResult::cmdSet_Click() {
    if (!SettingsPages::available())
        return;
    SettingsPages::open(this, m_session, SettingsPages::RememberedValues);
    try {
        // The place list is reloaded after the settings pages close, because they may have changed
        // the stored places.
        fillPlaceList();
    } catch (const AppError& error) {
        reportLoadError(m_session, error);
    }
    comAddr->setFocus();
}

void frmResult::lblField_Click() {
    if (!SettingsPages::available())
        return;
    SettingsPages::open(this, m_session, SettingsPages::ProjectFields);
    // Reapplies the field setup and refills the remembered lists 500 ms later.
    setField();
    tmrRead.start();
}

void frmResult::updateClockPanels() {
    const QDateTime now = currentDateTime();
    m_datePanel->setText(dateText(now.date()));
    m_timePanel->setText(now.time().toString(QStringLiteral("HH:mm")));
}

void frmResult::addSupplierRow(const RecordSet& suppliers, qint64 row) {
    auto* item = new QTreeWidgetItem(lstView);
    item->setIcon(0, MenuIcons::icon(QStringLiteral("SUPPLIER")));
    item->setText(0, suppliers.text(row, QStringLiteral("Name")).trimmed());
    // The supplier ID stored here is what View sends on.
    item->setData(0, Qt::UserRole, suppliers.integer(row, QStringLiteral("ID")));

    const std::optional<QDate> founded =
        SupplierRecord::foundDateOf(suppliers.value(row, QStringLiteral("foundDate")));
    // A single space stands in when no founding date is found.
    item->setText(1, founded ? dateText(*founded) : QStringLiteral(" "));

    QString capital = QStringLiteral(" ");
    const QVariant money = suppliers.value(row, QStringLiteral("Money"));
    const qint64 currency = suppliers.integer(row, QStringLiteral("moneyType"));
    // Capital is shown only when the amount is present and non-zero and the currency type is set
    // and found. It is then the amount text, followed by the unit and the currency name.
    if (!money.isNull() && money.toDouble() != 0 && currency != 0) {
        const std::optional<QString> type =
            PropertyValueStore::name(m_session.db(), PropertyValueStore::kMoneyTypeList, currency);
        if (type)
            capital = SupplierRecord::capitalText(money.toDouble()) + QStringLiteral("万") + *type;
    }
    item->setText(2, capital);

    const char* const columns[] = {"copProperty", "Tel1", "Fax1", "contactPerson", "Tel2", "Mobile"};
    // Columns 3 to 8 take these six fields in this order. Empty values leave their cells unset.
    for (int c = 0; c < 6; ++c) {
        const QString value = suppliers.text(row, QString::fromLatin1(columns[c]));
        if (!value.isEmpty())
            item->setText(3 + c, value);
    }
    for (int c = 0; c < lstView->columnCount(); ++c)
        item->setTextAlignment(c, ListView::qtAlignment(lstView->columnAt(c).alignment));
}

void frmResult::setDrawnSuppliers(const std::vector<qint64>& ids) {
    m_drawnSuppliers = QList<qint64>(ids.begin(), ids.end());
}

void frmResult::setDrawConditions(const DrawConditions& conditions) {
    m_conditions = conditions;
}

// The count goes to the status bar. The caption depends on the mode, and a project edit keeps its
// title. With rows present, row 1 becomes current and selected, so View works without a click.
// With no rows, currItem is left as it was.
void frmResult::finishFill() {
    const qint64 rows = lstView->topLevelItemCount();
    m_countPanel->setText(QStringLiteral("共选出 %1 个").arg(rows));
    if (m_mode == DrawMode::Supplementary)
        setWindowTitle(QStringLiteral("补抽供应商『共选出:%1个』").arg(rows));
    else if (m_mode == DrawMode::New)
        setWindowTitle(QStringLiteral("随机抽签"));
    if (rows > 0) {
        QTreeWidgetItem* first = lstView->topLevelItem(0);
        lstView->setCurrentItem(first);
        first->setSelected(true);
        currItem = 1;
    }
}
