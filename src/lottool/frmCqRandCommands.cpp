// The rolling draw: rolling, stopping, saving and the two options.
#include "frmCqRand.h"

#include "AppError.h"
#include "ErrorReport.h"
#include "LotDrawStore.h"
#include "LotHistoryStore.h"
#include "LotWindowParts.h"
#include "MessageBox.h"
#include "RandomSource.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

void frmCqRand::cmdStart_Click() {
    if (!cmdStart->isEnabled())
        return;
    Timer1->start();
    for (QLabel* row : lblMove)
        row->show();
    cmdStart->hide();
    cmdStop->show();
    cmdStop->setFocus();
}

void frmCqRand::Timer1_Timer() {
    m_rollSlots.removeFirst();
    m_rollSlots.append(m_picker.anyValue());
    showRows();
}

void frmCqRand::showRows() {
    for (int row = 0; row < kRows; ++row) {
        if (chkShow->isChecked())
            lblMove[row]->setText(m_rollSlots.at(row));
        else
            lblMove[row]->setText(RandomSource::instance().bounded(2) == 0 ? QStringLiteral("^*^")
                                                                           : QStringLiteral("*"));
    }
}

void frmCqRand::cmdStop_Click() {
    if (!rolling())
        return;
    Timer1->stop();
    for (QLabel* row : lblMove)
        row->hide();
    cmdStop->hide();
    m_picked = m_picker.pickUndrawn();
    if (m_picked.isEmpty()) {
        cmdStart->show();
        endTest();
        return;
    }
    picSave->show();
    lblShow->setText(m_picked);
    lblShow2->setText(m_picked);
    lblShow2->show();
    lblShow->show();
    cmdSave->setFocus();
}

void frmCqRand::cmdSave_Click() {
    if (m_picked.isEmpty())
        return;
    try {
        LotHistoryStore::savePick(m_session.db(), m_draw, m_picked, chkSave->isChecked(),
                                  m_session.userName());
    } catch (const AppError& error) {
        // The pick stays shown with Save and Cancel, so it can be saved again.
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--抽签保存-CqRand"));
        return;
    }
    lblResult->setText(lblResult->text() + m_picked + QStringLiteral(", "));
    lblResult->show();
    m_picker.markDrawn(m_picked);
    m_showDrawn = true;
    showCount();
    endTest();
    cmdCancel_Click();
}

void frmCqRand::cmdCancel_Click() {
    m_picked.clear();
    lblShow->hide();
    lblShow->clear();
    lblShow2->hide();
    lblShow2->clear();
    picSave->hide();
    cmdStart->show();
    if (cmdStart->isEnabled())
        cmdStart->setFocus();
}

void frmCqRand::chkSave_Click(bool checked) {
    try {
        if (checked) {
            LotDrawStore::startMemory(m_session.db(), m_draw);
            MessageBox::show(QStringLiteral("记忆模式已启动。"), QMessageBox::Ok,
                             MessageBox::Icon::Information, QStringLiteral("消息"));
            return;
        }
        if (MessageBox::show(QStringLiteral("确实要取消记忆模式吗？\n") + chkSave->toolTip(),
                             QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question,
                             QStringLiteral("确定"), QMessageBox::Cancel) != QMessageBox::Ok) {
            // Memory mode was never switched off in the data file.
            chkSave->setChecked(true);
            return;
        }
        LotDrawStore::endMemory(m_session.db(), m_draw);
        MessageBox::show(QStringLiteral("已将抽签模式更改为非记忆模式。"), QMessageBox::Ok,
                         MessageBox::Icon::Information, QStringLiteral("消息"));
    } catch (const AppError& error) {
        chkSave->setChecked(!checked);
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--记忆模式"));
    }
}

void frmCqRand::chkShow_Click(bool checked) {
    try {
        LotHistoryStore::storeShowValues(m_session.db(), checked);
    } catch (const AppError& error) {
        LotWindowParts::report(m_session, error, QStringLiteral("抽签小工具--显示信息"));
    }
}

void frmCqRand::reject() {
    // Every way of closing comes here (the close box, "关 闭").
    if (rolling() && MessageBox::show(QStringLiteral("正在抽签中，确定要关闭本窗体？"),
                                      QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Icon::Question,
                                      QStringLiteral("确定关闭"), QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    Timer1->stop();
    QDialog::reject();
}

void frmCqRand::keyPressEvent(QKeyEvent* event) {
    // The draw screen binds no keys of its own; Esc does not end a draw.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter presses the focused button, as Space does (Stop hands the focus to
    // Save); a held key does not run on through the draw.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (!event->isAutoRepeat() && focused && focused->isVisible() && focused->isEnabled())
            focused->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
