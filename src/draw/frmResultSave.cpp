// The result window: saving the draw as a project, and the window's closing.
#include "frmResult.h"

#include "AppError.h"
#include "Clock.h"
#include "ErrorReport.h"
#include "EvaluationPlaces.h"
#include "InputChecks.h"
#include "ListView.h"
#include "MessageBox.h"
#include "ProjectStore.h"
#include "RecentValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

namespace {

// Names the place given in each error report this file makes about the save.
const QString kSaveLocation = QStringLiteral("抽签结果--保存");

// Shows the warning first and only then gives the box focus, so the user can correct the value.
// `empty` clears the box, which is used when it still holds its placeholder caption.
void refuse(QLineEdit* box, const QString& text, const QString& title, bool empty) {
    MessageBox::show(text, QMessageBox::Ok, MessageBox::Icon::Warning, title);
    if (empty)
        box->clear();
    box->setFocus();
}

} // namespace

// The `m_closing` check skips a close that is already running, since that close finishes the
// window itself.
void frmResult::Save() {
    // A draw that can no longer be stored closes too: the user draws again.
    if ((saveDraw() || m_drawVoid) && !m_closing)
        requestClose();
}

// Each box's text goes through cleanInput and is written back to the box before it is trimmed and
// checked. `title` is filled even when the number is refused afterwards.
bool frmResult::checkInput(QString& title, QString& number) {
    QString typed = txtTitle->text();
    txtTitle->setText(cleanInput(typed));
    title = txtTitle->text().trimmed();
    const QString warning = QStringLiteral("警告");
    if (title.isEmpty()) {
        refuse(txtTitle, QStringLiteral("项目名称不能为空！"), warning, false);
        return false;
    }
    // The box still shows its own caption, so nothing was typed; the box is cleared for the entry.
    if (title == u"项目名称") {
        refuse(txtTitle, QStringLiteral("请先填写项目名称！"), warning, true);
        return false;
    }
    typed = txtPrjNo->text();
    txtPrjNo->setText(cleanInput(typed));
    number = txtPrjNo->text().trimmed();
    if (number.isEmpty()) {
        refuse(txtPrjNo, QStringLiteral("项目编号不能为空！ "), warning, false);
        return false;
    }
    if (number == u"项目编号") {
        refuse(txtPrjNo,
               QStringLiteral("请先填写项目编号！\r\n\r\n(项目编号可以为15位以内的数字或字母的任意组合)"),
               warning, true);
        return false;
    }
    // Only the value handed to the store is upper-cased: a typed "ab12" is saved as "AB12" while
    // the box keeps "ab12".
    number = number.toUpper();
    return true;
}

// An unticked or blank place is written into the box as a single blank, and that text is returned
// untrimmed. showProject reads such a blank back as "no place".
QString frmResult::applyPlaceRule() {
    if (!chkAddr->isChecked() || comAddr->currentText().trimmed().isEmpty())
        comAddr->setEditText(QStringLiteral(" "));
    return comAddr->currentText();
}

// Builds a draft from the boxes, hands it to ProjectStore::save and turns each refusing outcome
// into a message. Returns true only when the draw was stored by this call.
bool frmResult::saveDraw() {
    // One window stores its draw once, even if it is shown again.
    if (m_stored)
        return false;
    QString title;
    QString number;
    if (!checkInput(title, number))
        return false;

    // `oldNumber` is the number as it was last read or stored, which can differ from the number
    // just typed.
    ProjectStore::Draft draft;
    draft.mode = m_mode;
    draft.number = number;
    draft.oldNumber = prjNO;
    draft.title = title;
    draft.place = applyPlaceRule();
    // An unticked time leaves `evaluationTime` at its default.
    if (chkTime->isChecked())
        draft.evaluationTime = QDateTime(DTDate->date(), DTTime->time());
    for (int i = 1; i <= 12; ++i) {
        // A list field may hold more than its text box takes; the store cuts it.
        const auto index = size_t(i);
        // Boxes 1..12 fill draft fields 0..11; `m_fieldIsList` chooses between the combo and the
        // text box of each slot.
        draft.fields[index - 1] = m_fieldIsList[index] ? comF[index]->currentText() : txtF[index]->text();
    }
    // Without conditions, default conditions are stored.
    draft.conditions = m_conditions.value_or(DrawConditions());
    draft.suppliers = m_drawnSuppliers;

    ProjectStore::Outcome outcome;
    QList<ProjectStore::SupplierIssue> issues;
    // A thrown AppError is reported in full and the window stays open with its draw.
    try {
        outcome = ProjectStore::save(m_session.db(), draft, currentDateTime(), m_session.userName(), &issues);
    } catch (const AppError& error) {
        reportError(m_session, error, {kSaveLocation, QString(), nullptr, ReportVariant::Full});
        return false;
    }
    // The typed number is kept in the box so it can be changed.
    if (outcome == ProjectStore::Outcome::DuplicateNumber) {
        refuse(txtPrjNo, QStringLiteral("该项目编号已经存在，请用其他项目编号。"),
               QStringLiteral("编号已存在"), false);
        return false;
    }
    if (outcome == ProjectStore::Outcome::ProjectArchived) {
        MessageBox::show(QStringLiteral("项目已经归档，不允许再修改项目的任何信息！"), QMessageBox::Ok,
                         MessageBox::Icon::Information);
        return false;
    }
    // Marking the draw void makes Save close the window, and stops requestClose from asking to
    // save it.
    if (outcome == ProjectStore::Outcome::SuppliersChanged) {
        m_drawVoid = true;
        MessageBox::show(changedSuppliersText(issues), QMessageBox::Ok, MessageBox::Icon::Warning,
                         QStringLiteral("警告"));
        return false;
    }
    if (outcome == ProjectStore::Outcome::ProjectGone) {
        reportError(
            m_session,
            AppError(QStringLiteral("找不到项目『%1』，它可能已被删除。抽签结果没有保存。").arg(prjNO),
                     QStringLiteral("frmResult"), 0),
            {kSaveLocation, QString(), nullptr, ReportVariant::DescriptionWithLog});
        return false;
    }

    // The draw is stored: what follows is kept apart, and its failure undoes nothing.
    alreadySave = true;
    m_stored = true;
    // Emitted before the show-detail setting is stored, so listeners hear of the save even if that
    // later write fails.
    emit saved();
    try {
        ProjectStore::storeShowDetail(m_session.db(), m_detailOpen);
    } catch (const AppError& error) {
        reportError(m_session, error, {kSaveLocation, QString(), nullptr, ReportVariant::Full});
    }
    rememberValues(draft.place);
    return true;
}

// Each issue takes its name from the list row whose UserRole holds the supplier ID, or "编号 <id>"
// when no row matches. The issue's state is appended, and every issue gets its own indented line.
QString frmResult::changedSuppliersText(const QList<ProjectStore::SupplierIssue>& issues) const {
    QString lines;
    for (const ProjectStore::SupplierIssue& issue : issues) {
        QString name = QStringLiteral("编号 %1").arg(issue.id);
        for (int row = 0; row < lstView->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = lstView->topLevelItem(row);
            if (item->data(0, Qt::UserRole).toLongLong() == issue.id) {
                name = item->text(0);
                break;
            }
        }
        switch (issue.problem) {
        case ProjectStore::SupplierProblem::Removed:
            name += QStringLiteral("（已被删除）");
            break;
        case ProjectStore::SupplierProblem::Paused:
            name += QStringLiteral("（已暂停）");
            break;
        case ProjectStore::SupplierProblem::AlreadyInProject:
            name += QStringLiteral("（已在本项目中）");
            break;
        }
        lines += QStringLiteral("\n    ") + name;
    }
    return QStringLiteral("抽中的供应商在抽签后发生了变化（可能由另一个正在运行的程序改动）：") + lines +
           QStringLiteral("\n\n抽签结果没有保存，请重新抽签。");
}

// Only list fields are remembered, because a plain text box has no list to offer them from.
void frmResult::rememberValues(const QString& place) {
    saveRecentValue(m_session.db(), QStringLiteral("Address"), place, 30);
    for (int i = 1; i <= 12; ++i) {
        if (m_fieldIsList[size_t(i)])
            saveRecentValue(m_session.db(), QStringLiteral("P_Field%1").arg(i),
                            comF[size_t(i)]->currentText(), 200);
    }
}

// Clearing the flag lets a window that was finished during its fill, before it was ever shown, be
// closed normally again.
void frmResult::showEvent(QShowEvent* event) {
    // A window closed before it was shown (during its fill) closes again normally.
    m_finished = false;
    QDialog::showEvent(event);
}

// Escape goes through requestClose, so an unsaved draw is asked about first.
void frmResult::reject() {
    requestClose();
}

// Yes saves, No closes without saving, and Cancel keeps the window open. The question is not asked
// when the draw is saved or void. Once the close goes ahead, the timer stops, the mode's signal is
// emitted and the dialog ends.
void frmResult::requestClose() {
    // A close asked for while the question is open is the same close.
    if (m_closing || m_finished)
        return;
    m_closing = true;
    if (!alreadySave && !m_drawVoid) {
        const QMessageBox::StandardButton answer =
            MessageBox::show(QStringLiteral("没有保存，要保存抽签结果吗？"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             MessageBox::Icon::Question, QStringLiteral("保存"), QMessageBox::Yes);
        // A refused or failed save keeps the window, and the drawn suppliers, open.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveDraw() && !m_drawVoid)) {
            m_closing = false;
            return;
        }
    }
    // Set before anything else runs, so a close asked for later returns at once.
    m_finished = true;
    tmrRead.stop();
    // After a saved new draw the draw window closes and the history shows the project.
    if (alreadySave && m_mode == DrawMode::New)
        emit newDrawSaved();
    // Runs on every close, whether saved or not.
    renewSelectedPlace();
    if (alreadySave && m_mode == DrawMode::Supplementary) {
        emit supplementaryDrawSaved();
        // The window is hidden first so that the message stands alone.
        hide();
        MessageBox::show(QStringLiteral("补抽完成，信息已保存。"), QMessageBox::Ok,
                         MessageBox::Icon::Information, QStringLiteral("补抽成功"));
    }
    // The result is Accepted only when this window stored a draw. An edit closed without saving
    // ends Rejected, although `alreadySave` was set for it.
    QDialog::done(m_stored ? QDialog::Accepted : QDialog::Rejected);
}

// Marks the place as used only when the edit text equals the entry at the current index, that is,
// when the text is a listed place and not freshly typed. Errors are swallowed.
void frmResult::renewSelectedPlace() {
    const int index = comAddr->currentIndex();
    if (index < 0 || comAddr->itemText(index) != comAddr->currentText())
        return;
    // Like every remembered value, a place that cannot be renewed is passed over.
    try {
        EvaluationPlaces::markUsed(m_session.db(), comAddr->itemText(index), currentDateTime());
    } catch (const AppError&) {
    }
}
