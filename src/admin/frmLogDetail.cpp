/*
 * Builds the dialog that shows one log entry in full: a toolbar with previous, next, feedback and
 * close, over read-only boxes. The log window fills it through showEntry, which also sets the
 * buttons. The dialog never reads the log itself: its buttons and Alt+arrow keys only emit
 * stepRequested or feedBackRequested, and the log window answers by moving its current row and
 * refilling the boxes. Closing goes through reject, which emits closed first, so the log window
 * stops following the list.
 */
#include "frmLogDetail.h"

#include "ControlName.h"
#include "Help.h"
#include "ListView.h"
#include "MenuIcons.h"
#include "TaskBarHint.h"
#include "ToolBarKeys.h"
#include "frmLog.h"

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

frmLogDetail::frmLogDetail(frmLog* log)
    : QDialog(log, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmLogDetail"));
    setWindowTitle(QStringLiteral("日志"));
    Help::setTopic(this, 704);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("document-properties")));

    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBarKeys::reachByTab(bar);
    // Adds an action to the toolbar and files it under its key for command(), then connects the
    // given handler.
    auto button = [this, bar](const QString& key, const QString& caption, const QString& tip,
                              const QString& icon, auto handler) {
        QAction* action = bar->addAction(MenuIcons::icon(icon), caption);
        action->setObjectName(key);
        action->setToolTip(tip);
        m_commands.insert(key, action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Previous steps up the page to a newer entry, Next down to an older one.
    m_previousButton =
        button(QStringLiteral("Previous"), QStringLiteral("上条"), QStringLiteral("上一条日志 Alt + <--"),
               QStringLiteral("PREVIOUS"), [this] { step(-1); });
    m_nextButton =
        button(QStringLiteral("Next"), QStringLiteral("下条"), QStringLiteral("下一条日志 Alt + -->"),
               QStringLiteral("NEXT"), [this] { step(1); });
    m_feedBackButton = button(QStringLiteral("feedBack"), QStringLiteral("反馈"),
                              QStringLiteral("反馈警示\\错误信息至开发商..."), QStringLiteral("FEEDBACK"),
                              [this] { emit feedBackRequested(); });
    button(QStringLiteral("Exit"), QStringLiteral("关闭"), QStringLiteral("关闭本窗口"),
           QStringLiteral("EXIT"), [this] { reject(); });

    // The boxes are frameless and read-only, on the button colour, so they read as labels that can
    // still be selected.
    auto readOnlyBox = [] {
        auto* box = new QLineEdit;
        box->setReadOnly(true);
        box->setFrame(false);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
        return box;
    };
    // Index 3 is skipped because the event goes into the multi-line txtEvent.
    for (int i : {0, 1, 2, 4})
        txt[size_t(i)] = readOnlyBox();
    txtEvent = new QPlainTextEdit;
    txtEvent->setObjectName(QStringLiteral("txt(3)"));
    txtEvent->setReadOnly(true);
    txtEvent->setFrameShape(QFrame::NoFrame);
    txtEvent->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(button); }"));
    txtEvent->setFixedHeight(140);

    auto* form = new QFormLayout;
    nameControlArray(txt, "txt");
    // The form lists the type first, not in index order.
    form->addRow(QStringLiteral("类型:"), txt[4]);
    form->addRow(QStringLiteral("编号:"), txt[0]);
    form->addRow(QStringLiteral("发生时间:"), txt[1]);
    form->addRow(QStringLiteral("用户:"), txt[2]);
    form->addRow(QStringLiteral("事件:"), txtEvent);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(form);
    setFixedWidth(460);
    // The keys start on the first box, not on the toolbar above it.
    txt[0]->setFocus();
}

// Only fills the boxes and sets the buttons; showing the window is left to the log window.
void frmLogDetail::showEntry(const Entry& entry, bool previousEnabled, bool nextEnabled,
                             bool feedBackEnabled) {
    txt[0]->setText(entry.number);
    txt[1]->setText(entry.time);
    txt[2]->setText(entry.user);
    txtEvent->setPlainText(entry.event);
    txt[4]->setText(entry.type);
    m_previousButton->setEnabled(previousEnabled);
    m_nextButton->setEnabled(nextEnabled);
    m_feedBackButton->setEnabled(feedBackEnabled);
}

// The log window decides whether the step can be taken.
void frmLogDetail::step(int direction) {
    emit stepRequested(direction);
}

void frmLogDetail::showEvent(QShowEvent* event) {
    // Owned by the log window, whose entry in the task bar stands for it.
    keepOutOfTaskBar(this);
    QDialog::showEvent(event);
}

// The modifiers must be exactly Alt, so Alt+Shift+Down does not step. A key whose button is
// disabled, such as Alt+Down on the last row, goes on to QDialog.
void frmLogDetail::keyPressEvent(QKeyEvent* event) {
    // Alt alone with an arrow steps, as far as the button allows.
    if (event->modifiers() == Qt::AltModifier) {
        const int key = event->key();
        if ((key == Qt::Key_Left || key == Qt::Key_Up) && m_previousButton->isEnabled()) {
            step(-1);
            return;
        }
        if ((key == Qt::Key_Right || key == Qt::Key_Down) && m_nextButton->isEnabled()) {
            step(1);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

// closed is emitted before the dialog hides, so the list is back in multiple selection by the time
// it disappears.
void frmLogDetail::reject() {
    emit closed();
    QDialog::reject();
}
