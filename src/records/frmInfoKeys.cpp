// The supplier editor: the step buttons, renaming the property and custom-field
// labels, and the window's keys and mouse clicks.
#include "frmInfo.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "InputChecks.h"
#include "InputDialogs.h"
#include "ListView.h"
#include "MessageBox.h"
#include "PublicSettingsStore.h"
#include "SteppedList.h"
#include "frmMain.h"
#include "frmShortCut.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

void frmInfo::Toolbar1_ButtonClick(ToolCommand command) {
    if (m_projects->isFilling())
        return;
    // Nothing can be changed while viewing, whatever the fill left in the flag.
    if (modifyFlag && !isViewing()) {
        const QMessageBox::StandardButton answer =
            MessageBox::show(QStringLiteral("供应商信息已改动，是否保存？ "),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             MessageBox::Icon::Question, QStringLiteral("保存"), QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            cmdOk_Click();
            return;
        }
        if (answer == QMessageBox::Cancel)
            return;
    }
    bool previous = false;
    switch (command) {
    case ToolCommand::Previous:
        previous = true;
        break;
    case ToolCommand::Next:
        break;
    }
    const std::optional<qint64> id = m_stepper.step(previous);
    if (!id) {
        modifyFlag = false;
        return;
    }

    if (m_stepper.source() == SteppedList::Kind::MainList) {
        if (frmMain* main = m_main) {
            if (Add_Modify_Flag == 3)
                main->viewCurrentSupplier();
            else
                main->modifyCurrentSupplier();
        }
    } else {
        if (m_main)
            viewSupplier(*m_main, *id, m_stepper.source());
    }
    // The refill ran the change handlers; the supplier now shown has no unsaved changes.
    modifyFlag = false;
}

void frmInfo::lblPro_DblClick(int index) {
    if (index < 1 || index > 6)
        return;
    if (m_session.userLevel() != SuperAdministrator) {
        MessageBox::show(QStringLiteral("不具备的权限！"), QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    QLabel* label = m_form.lblPro[size_t(index)];
    QString name = label->text().chopped(4);
    if (!frmInput::InputData(QStringLiteral("请输入供应商属性%1的名称(&I):").arg(index),
                             QStringLiteral("属性名称"), name, 1, 0, 10))
        return;
    const QString cleaned = cleanInput(name);
    if (cleaned.isEmpty())
        return;
    label->setText(cleaned + QStringLiteral("(&%1)").arg(index));
    setLabelName(true, index, cleaned);
}

void frmInfo::lblU_DblClick(int index) {
    if (index < 1 || index > 6)
        return;
    if (m_session.userLevel() != SuperAdministrator) {
        MessageBox::show(QStringLiteral("不具备的权限！"), QMessageBox::Ok, MessageBox::Icon::Warning);
        return;
    }
    QLabel* label = m_form.lblU[size_t(index)];
    QString name = label->text();
    if (!frmInput::InputData(QStringLiteral("请输入供应商自定义字段%1的名称(&I):").arg(index),
                             QStringLiteral("字段名称"), name, 1, 0, 10))
        return;
    const QString cleaned = cleanInput(name);
    if (cleaned.isEmpty())
        return;
    label->setText(cleaned);
    setLabelName(false, index, cleaned);
}

void frmInfo::setLabelName(bool property, int index, const QString& name) {
    try {
        if (property)
            PublicSettingsStore::savePropertyListName(m_session.db(), index, name);
        else
            PublicSettingsStore::saveSupplierFieldName(m_session.db(), index, name);
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("供应商信息--修改字段名称"), QString(), nullptr, ReportVariant::Full});
    }
}

bool frmInfo::handleWindowKey(QKeyEvent* event) {
    // Only while stepping is offered, and only with Alt alone.
    if (picToolBar->isHidden() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    QAction* button = nullptr;
    ToolCommand command = ToolCommand::Next;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        button = btnPrevious;
        command = ToolCommand::Previous;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        button = btnNext;
        command = ToolCommand::Next;
        break;
    default:
        return false;
    }
    if (button->isEnabled())
        Toolbar1_ButtonClick(command);
    return true;
}

bool frmInfo::handleResetKey(QObject* watched, QKeyEvent* event) {
    QComboBox* box = qobject_cast<QComboBox*>(watched);
    if (!box)
        return false;
    bool resettable = box == m_form.comProvince || box == m_form.comCity || box == m_form.comStar;
    for (int i = 1; i <= 6; ++i)
        resettable = resettable || box == m_form.comPro[size_t(i)];
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool resetKey = event->key() == Qt::Key_Delete ||
                          (keypad && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma));
    if (!resettable || !resetKey)
        return false;
    if (!m_locked) {
        try {
            m_filler->choose(box, 0);
        } catch (const AppError& error) {
            reportError(m_session, error,
                        {QStringLiteral("供应商信息--选择列表"), QString(), nullptr, ReportVariant::Full});
        }
    }
    return true;
}

bool frmInfo::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleWindowKey(key) || handleResetKey(watched, key))
            return true;
        // A locked list keeps its entry: only moving on with Tab and closing with Esc get through.
        if (m_locked &&
            (qobject_cast<QComboBox*>(watched) || qobject_cast<QComboBox*>(widget->parentWidget()))) {
            if (key->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
            return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (m_locked &&
            (qobject_cast<QComboBox*>(watched) || qobject_cast<QComboBox*>(widget->parentWidget())))
            return true;
        break;
    default:
        break;
    }

    for (int i = 1; i <= 6; ++i) {
        const bool property = watched == m_form.lblPro[size_t(i)];
        if (!property && watched != m_form.lblU[size_t(i)])
            continue;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            (property ? currPro : currU) = i;
            if (mouse->button() == Qt::RightButton)
                frmShortCut::instance().popup(property ? QStringLiteral("editProName")
                                                       : QStringLiteral("editUName"),
                                              mouse->globalPosition().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                if (property)
                    lblPro_DblClick(i);
                else
                    lblU_DblClick(i);
            }
            return true;
        }
    }
    if (watched == m_form.txtHttp && event->type() == QEvent::MouseButtonDblClick)
        txtHttp_DblClick();
    return QDialog::eventFilter(watched, event);
}
