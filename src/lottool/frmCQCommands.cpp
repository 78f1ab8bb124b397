// The named-draws window: adding, changing, removing and opening a draw.
#include "frmCQ.h"

#include "AppError.h"
#include "ChineseText.h"
#include "ErrorReport.h"
#include "InputChecks.h"
#include "InputDialogs.h"
#include "LotDrawStore.h"
#include "LotIcons.h"
#include "LotLevels.h"
#include "LotWindowParts.h"
#include "MessageBox.h"
#include "OperationLog.h"
#include "frmCqValue.h"

#include <QAction>
#include <QListWidget>

namespace {

constexpr int kSortRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kHelpTopic = 905;
const QString kNoneSelected = QStringLiteral("没有选中任何一个自定义抽签。");

int dialogSort(qint64 sort) {
    return int(std::clamp<qint64>(sort, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void warnTaken() {
    MessageBox::show(QStringLiteral("该自定义抽签已经存在，请使用其他名称。"), QMessageBox::Ok,
                     MessageBox::Icon::Warning, QStringLiteral("名称已被使用"));
}

} // namespace

// Cleans and checks a typed name; false (after the warning) when it is too long.
bool frmCQ::acceptName(QString& name) const {
    name = cleanInput(name).toUpper();
    if (ChineseText::byteLength(name) <= 40)
        return true;
    MessageBox::show(QStringLiteral("自定义抽签名称最长为40个字节(20个汉字)，请重新输入。"), QMessageBox::Ok,
                     MessageBox::Icon::Warning, QStringLiteral("超过最长限制"));
    return false;
}

void frmCQ::addCQ() {
    // Keys and the popup menu reach here as well as the disabled toolbar buttons.
    if (!LotLevels::mayChange(m_session.userLevel()))
        return;
    try {
        LotDraw draw;
        int sort = dialogSort(LotDrawStore::proposedSort(m_session.db()));
        int icon = 1;
        for (;;) {
            if (!frmInputICON::InputData(QStringLiteral("请输入自定义抽签的名称(&N):"),
                                         QStringLiteral("增加自定义抽签"), draw.name, sort, icon,
                                         LotIcons::all(), kHelpTopic))
                return;
            if (!acceptName(draw.name))
                continue;
            if (draw.name.isEmpty())
                return;
            draw.sort = sort;
            draw.icon = icon;
            if (LotDrawStore::addDraw(m_session.db(), draw) == LotDrawStore::Change::NameTaken) {
                warnTaken();
                continue;
            }
            // The highlighted draw stays current; the first draw becomes current.
            refill(currentRow() ? currName : draw.name);
            return;
        }
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--增加抽签"));
    }
}

void frmCQ::editCQ() {
    if (!LotLevels::mayChange(m_session.userLevel()))
        return;
    if (lstView->count() == 0)
        return;
    QListWidgetItem* row = currentRow();
    if (!row) {
        MessageBox::show(kNoneSelected, QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    try {
        const QString oldName = row->text();
        for (;;) {
            LotDraw draw{oldName, row->data(kSortRole).toLongLong(), row->data(kIconRole).toInt()};
            int sort = dialogSort(draw.sort);
            int icon = draw.icon;
            if (!frmInputICON::InputData(QStringLiteral("请输入新的自定义抽签的名称(&N):"),
                                         QStringLiteral("修改自定义抽签"), draw.name, sort, icon,
                                         LotIcons::all(), kHelpTopic))
                return;
            if (!acceptName(draw.name))
                continue;
            if (draw.name.isEmpty())
                return;
            draw.sort = sort;
            draw.icon = icon;
            const LotDrawStore::Change change = LotDrawStore::changeDraw(m_session.db(), oldName, draw);
            if (change == LotDrawStore::Change::NameTaken) {
                warnTaken();
                continue;
            }
            refill(change == LotDrawStore::Change::Done ? draw.name : QString(), lstView->row(row));
            return;
        }
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--编辑抽签"));
    }
}

void frmCQ::removeCQ() {
    if (!LotLevels::mayChange(m_session.userLevel()))
        return;
    if (lstView->count() == 0)
        return;
    QListWidgetItem* row = currentRow();
    if (!row) {
        MessageBox::show(kNoneSelected, QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    const QString name = row->text();
    const int position = lstView->row(row);
    if (MessageBox::show(
            QStringLiteral("确定要删除该自定义抽签『%1』吗？该自定义抽签下的签、抽签历史记录也将会被"
                           "一并删除。删除前系统还将提示您一遍。")
                .arg(name),
            QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question, QStringLiteral("删除确定"),
            QMessageBox::Ok) != QMessageBox::Ok)
        return;
    if (MessageBox::show(QStringLiteral("确定要删除该自定义抽签『%1』吗？").arg(name),
                         QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question,
                         QStringLiteral("删除确定"), QMessageBox::Ok) != QMessageBox::Ok)
        return;
    try {
        LotDrawStore::removeDraw(m_session.db(), name);
        writeLog(m_session, QStringLiteral("删除自定义抽签：") + name, LogMessage);
        // The row that takes the removed one's place, or the last one, becomes current.
        refill(QString(), position);
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--删除抽签"));
    }
}

void frmCQ::openCQ() {
    if (lstView->count() == 0)
        return;
    QListWidgetItem* row = currentRow();
    if (!row) {
        MessageBox::show(kNoneSelected, QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    frmCqValue::showModalOver(this, m_session, m_listStyle, row->text(), row->data(kIconRole).toInt());
}
