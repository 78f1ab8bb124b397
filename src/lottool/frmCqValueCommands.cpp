// The values window: adding, changing and removing values, drawing, history.
#include "frmCqValue.h"

#include "AppError.h"
#include "ChineseText.h"
#include "ErrorReport.h"
#include "InputChecks.h"
#include "InputDialogs.h"
#include "LotIcons.h"
#include "LotLevels.h"
#include "LotValueList.h"
#include "LotValueStore.h"
#include "LotWindowParts.h"
#include "MessageBox.h"
#include "frmCqHistory.h"
#include "frmCqRand.h"

#include <QAction>
#include <QLabel>

namespace {

// Help topic passed to both input dialogs of this window.
constexpr int kHelpTopic = 905;
const QString kNoneSelected = QStringLiteral("没有选中任何一个签。");

// Narrows a stored 64-bit sort number to the int that the input dialog edits, clamping it to the
// nearest int bound. For example, 3000000000 becomes 2147483647, and an unchanged edit then writes
// the clamped number back.
int dialogSort(qint64 sort) {
    return int(std::clamp<qint64>(sort, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void warnTaken() {
    MessageBox::show(QStringLiteral("该签已经存在，请使用其他值。"), QMessageBox::Ok,
                     MessageBox::Icon::Warning, QStringLiteral("已被使用"));
}

} // namespace

// Runs the command of a toolbar button. Add, Edit and Remove check the user's level themselves, so
// reaching them while their buttons are disabled changes nothing.
void frmCqValue::Toolbar1_ButtonClick(ToolCommand command) {
    switch (command) {
    case ToolCommand::Add:
        addCqValue();
        return;
    case ToolCommand::Edit:
        editCqValue();
        return;
    case ToolCommand::Remove:
        removeCqValue();
        return;
    case ToolCommand::CQ:
        startDraw();
        return;
    case ToolCommand::History:
        frmCqHistory::showModalOver(this, m_session, m_listStyle, m_draw, m_icon);
        return;
    case ToolCommand::View:
        // The button opens its menu of views, whose entries choose.
        return;
    case ToolCommand::Exit:
        close();
        return;
    }
}

// Reloads the draw's values from the database and hands `current` and `fallbackRow` to the list,
// which picks the current row from them; -1 asks for no fallback row.
void frmCqValue::refill(const QString& current, int fallbackRow) {
    try {
        lstView->setRows(LotValueStore::values(m_session.db(), m_draw), LotIcons::icon(m_icon), current,
                         fallbackRow);
        m_count->setText(QStringLiteral("共%1个签").arg(lstView->rowCount()));
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--签--showlist"));
    }
    // Runs after a failed load too, so the commands follow whatever the list now holds.
    enableCommands();
}

// Cleans and upper-cases the text in place, so even a rejected text comes back cleaned. Only the
// length check rejects; an empty result is accepted and left to the caller.
bool frmCqValue::acceptValue(QString& value) const {
    value = cleanInput(value).toUpper();
    if (ChineseText::byteLength(value) <= 40)
        return true;
    MessageBox::show(QStringLiteral("最长为40个字节(20个汉字)，请重新输入。"), QMessageBox::Ok,
                     MessageBox::Icon::Warning, QStringLiteral("超过最长限制"));
    return false;
}

void frmCqValue::addCqValue() {
    // Keys and the popup menu reach here as well as the disabled toolbar buttons.
    if (!LotLevels::mayChange(m_session.userLevel()))
        return;
    try {
        // Kept across retries, so after a rejected or taken value the dialog reopens with the text
        // last entered, cleaned and upper-cased.
        LotValue value;
        int sort = dialogSort(LotValueStore::proposedSort(m_session.db(), m_draw));
        for (;;) {
            if (!frmInput2::InputData(QStringLiteral("请输入签的值(&N):"), QStringLiteral("增加签"),
                                      value.value, sort, kHelpTopic))
                return;
            if (!acceptValue(value.value))
                continue;
            // A value that is empty after cleaning ends the command without adding anything.
            if (value.value.isEmpty())
                return;
            value.sort = sort;
            // A taken value warns and reopens the dialog; nothing was written.
            if (LotValueStore::addValue(m_session.db(), m_draw, value) == LotDrawStore::Change::NameTaken) {
                warnTaken();
                continue;
            }
            // The highlighted value stays current; the first value becomes current.
            const QString current = lstView->currentValue();
            refill(current.isEmpty() && lstView->rowCount() == 0 ? value.value : current, -1);
            return;
        }
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--签--增加"));
    }
}

void frmCqValue::editCqValue() {
    if (!LotLevels::mayChange(m_session.userLevel()))
        return;
    if (lstView->rowCount() == 0)
        return;
    const int position = lstView->currentPosition();
    if (position < 0) {
        MessageBox::show(kNoneSelected, QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    const LotValue old = lstView->rows().at(position);
    try {
        for (;;) {
            // Reset on each pass, so every retry starts again from the stored text and sort rather
            // than from what was typed.
            LotValue value = old;
            int sort = dialogSort(old.sort);
            if (!frmInput2::InputData(QStringLiteral("请输入该签的新值(&N):"), QStringLiteral("修改签"),
                                      value.value, sort, kHelpTopic))
                return;
            if (!acceptValue(value.value))
                continue;
            if (value.value.isEmpty())
                return;
            value.sort = sort;
            const LotDrawStore::Change change =
                LotValueStore::changeValue(m_session.db(), m_draw, old.value, value);
            if (change == LotDrawStore::Change::NameTaken) {
                warnTaken();
                continue;
            }
            // On Missing, where the old value is no longer stored, no name is passed, so the list
            // falls back to the old position.
            refill(change == LotDrawStore::Change::Done ? value.value : QString(), position);
            return;
        }
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--签--修改"));
    }
}

void frmCqValue::removeCqValue() {
    if (!LotLevels::mayChange(m_session.userLevel()))
        return;
    if (lstView->rowCount() == 0)
        return;
    const int position = lstView->currentPosition();
    if (position < 0) {
        MessageBox::show(kNoneSelected, QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    // The text is read before the question, so the prompt and the delete name the same value.
    const QString value = lstView->rows().at(position).value;
    if (MessageBox::show(QStringLiteral("确定要删除该签『%1』吗？").arg(value),
                         QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question,
                         QStringLiteral("删除确定"), QMessageBox::Ok) != QMessageBox::Ok)
        return;
    try {
        LotValueStore::removeValue(m_session.db(), m_draw, value);
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--签--删除"));
        // On failure the list is left as it was, without reloading.
        return;
    }
    // The row that takes the removed one's place, or the last one, becomes current.
    refill(QString(), position);
}

void frmCqValue::startDraw() {
    // The rolling draw needs at least one value. The user level is not checked here, since every
    // level may draw.
    if (lstView->rowCount() == 0) {
        MessageBox::show(QStringLiteral("没有签，无法进行抽签！"), QMessageBox::Ok,
                         MessageBox::Icon::Information);
        return;
    }
    // The rolling draw gets the label's text and the list's texts as shown now, not a fresh read
    // from the database.
    frmCqRand::showModalOver(this, m_session, lblCQ->text(), lstView->texts(), windowIcon());
}
