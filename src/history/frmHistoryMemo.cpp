/*
 * Edits the memo of one project in a dialog that deletes itself when closed. openFor reads the
 * memo and the project record, builds the editor, fills its status panels with the project's name,
 * number and time, and shows it without waiting for it to close. Flag_It marks unsaved edits: any
 * text change sets it, and it is cleared after loading and after a successful store. OK stores
 * only a changed memo, while Cancel, Escape and the close box all go through reject, which asks
 * whether to save. A file-level pointer holds the most recently constructed editor, which
 * instance() returns.
 */
#include "frmHistoryMemo.h"

#include "AppError.h"
#include "Clock.h"
#include "DateTimeText.h"
#include "ErrorReport.h"
#include "Help.h"
#include "MakerLogo.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "ProjectMemo.h"
#include "ProjectRecord.h"
#include "frmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The most recently constructed editor, or null.
frmHistoryMemo* openEditor = nullptr;

} // namespace

frmHistoryMemo::frmHistoryMemo(const Session& session, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_session(session) {
    setObjectName(QStringLiteral("frmHistoryMemo"));
    // openFor creates the editor with new and keeps no pointer to it, so closing it frees it. The
    // destructor then clears openEditor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("备注信息"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("MEMO")));
    Help::setTopic(this, 10);
    openEditor = this;
    buildWidgets();
}

frmHistoryMemo::~frmHistoryMemo() {
    // The pointer is cleared only if it still points at this editor, so destroying an older editor
    // leaves a newer one registered.
    if (openEditor == this)
        openEditor = nullptr;
}

frmHistoryMemo* frmHistoryMemo::instance() {
    return openEditor;
}

void frmHistoryMemo::buildWidgets() {
    txtMemo = new QPlainTextEdit;
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    // Tab leaves the memo for the buttons beside it, as in every other multi-line box.
    txtMemo->setTabChangesFocus(true);
    cmdOK = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdInsertTime = new QPushButton(QStringLiteral("插入时间"));
    cmdInsertTime->setObjectName(QStringLiteral("cmdInsertTime"));
    cmdInsertTime->setFlat(true);
    cmdInsertTime->setAutoDefault(false);
    cmdInsertTime->setToolTip(QStringLiteral("插入当前时间  F5"));
    picDravolen = makerLogo();
    picDravolen->setObjectName(QStringLiteral("picDravolen"));

    auto* fmeRight = new QWidget;
    fmeRight->setObjectName(QStringLiteral("fmeRight"));
    auto* rightLayout = new QVBoxLayout(fmeRight);
    rightLayout->setContentsMargins(8, 0, 0, 0);
    rightLayout->addWidget(cmdOK);
    rightLayout->addWidget(cmdCancel);
    rightLayout->addSpacing(8);
    rightLayout->addWidget(cmdInsertTime);
    rightLayout->addStretch();
    rightLayout->addWidget(picDravolen, 0, Qt::AlignHCenter);
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("Line1(0)"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* work = new QHBoxLayout;
    work->setContentsMargins(10, 12, 8, 4);
    work->addWidget(txtMemo, 1);
    work->addWidget(line);
    work->addWidget(fmeRight);

    auto* statusBar = new QStatusBar;
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel;
        m_statusPanels[i]->setTextFormat(Qt::PlainText); // names of classes, projects, users
        m_statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The project name panel gets twice the stretch of the number and time panels.
        statusBar->addWidget(m_statusPanels[i], i == 0 ? 2 : 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(work, 1);
    layout->addWidget(statusBar);
    resize(636, 229);
    setMinimumSize(360, 200);

    // F5 inserts the time wherever the focus is in the window.
    for (QWidget* widget : {static_cast<QWidget*>(txtMemo), static_cast<QWidget*>(cmdOK),
                            static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(cmdInsertTime)})
        widget->installEventFilter(this);
    // The logo is watched for both F5 and a double-click, which opens About.
    picDravolen->installEventFilter(this);
    // setPlainText also emits textChanged, which is why openFor clears the flag after loading the
    // text.
    connect(txtMemo, &QPlainTextEdit::textChanged, this, [this] { Flag_It = true; });
    connect(cmdOK, &QPushButton::clicked, this, &frmHistoryMemo::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHistoryMemo::reject);
    connect(cmdInsertTime, &QPushButton::clicked, this, &frmHistoryMemo::cmdInsertTime_Click);
}

void frmHistoryMemo::openFor(const Session& session, const QString& prjNo, QWidget* owner) {
    std::optional<QString> memo;
    std::optional<ProjectRecord> project;
    try {
        // Both reads share one try block: if either fails, the error is reported and no editor
        // opens.
        memo = ProjectMemo::read(session.db(), prjNo);
        project = ProjectRecord::read(session.db(), prjNo);
    } catch (const AppError& error) {
        reportError(session, error,
                    {QStringLiteral("备注信息--读取"), QString(), nullptr, ReportVariant::Full});
        return;
    }
    // If either the memo or the record is missing, the message says the project may have been
    // deleted.
    if (!memo || !project) {
        MessageBox::warning(QStringLiteral("找不到项目“") + prjNo.trimmed() +
                            QStringLiteral("”，它可能已被删除。"));
        return;
    }
    auto* editor = new frmHistoryMemo(session, owner);
    // The number is taken from the record rather than from the argument; it is the key that store
    // writes under.
    editor->m_prjNo = project->prjNo;
    editor->m_statusPanels[0]->setText(project->name);
    editor->m_statusPanels[1]->setText(project->prjNo.trimmed());
    editor->m_statusPanels[2]->setText(project->pbTime);
    editor->txtMemo->setPlainText(*memo);
    // Clearing the flag after loading means a memo the user did not touch closes without asking.
    editor->Flag_It = false;
    // The editor is centered on the owner; without an owner, Qt places it.
    if (owner)
        editor->move(owner->geometry().center() - editor->rect().center());
    // Blocks the other windows, but show() returns at once, so openFor ends before the editing
    // does.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->show();
    editor->txtMemo->setFocus();
}

QString frmHistoryMemo::statusText(int panel) const {
    // Panels 1 to 3 map to array entries 0 to 2; any other number gives an empty string.
    return panel >= 1 && panel <= 3 ? m_statusPanels[panel - 1]->text() : QString();
}

void frmHistoryMemo::cmdInsertTime_Click() {
    txtMemo->insertPlainText(QStringLiteral("[") + dateTimeText(currentDateTime()) + QStringLiteral("]"));
}

bool frmHistoryMemo::store() {
    // A memo that is too long is refused before anything is written; the editor stays open and
    // Flag_It stays set.
    if (!ProjectMemo::fits(txtMemo->toPlainText())) {
        MessageBox::warning(QStringLiteral("备注信息不能超过30000个汉字(60000个字节)，请删除部分信息！"));
        return false;
    }
    // A blank or whitespace-only memo is stored as a single space. This setPlainText sets Flag_It
    // again, and the clear after a successful store undoes that.
    if (txtMemo->toPlainText().trimmed().isEmpty())
        txtMemo->setPlainText(QStringLiteral(" "));
    try {
        // A false result means no project row matched m_prjNo.
        if (!ProjectMemo::store(m_session.db(), m_prjNo, txtMemo->toPlainText())) {
            MessageBox::warning(QStringLiteral("找不到项目“") + m_prjNo.trimmed() +
                                QStringLiteral("”，它可能已被删除，备注信息没有保存。"));
            return false;
        }
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("备注信息--保存"), QString(), nullptr, ReportVariant::Full});
        return false;
    }
    // After a successful store, the close that follows does not ask again.
    Flag_It = false;
    return true;
}

void frmHistoryMemo::cmdOK_Click() {
    // Unchanged text closes without writing; a failed store keeps the editor open.
    if (Flag_It && !store())
        return;
    accept();
}

void frmHistoryMemo::reject() {
    if (Flag_It) {
        // Yes is the default answer.
        const QMessageBox::StandardButton answer =
            MessageBox::show(QStringLiteral("备注信息已改动，是否保存？"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             MessageBox::Icon::Question, QStringLiteral("保存"), QMessageBox::Yes);
        if (answer == QMessageBox::Cancel)
            return;
        // A refused store keeps the editor open with the text.
        if (answer == QMessageBox::Yes && !store())
            return;
    }
    // Closes the dialog, which deletes the editor because of WA_DeleteOnClose.
    QDialog::reject();
}

bool frmHistoryMemo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picDravolen && event->type() == QEvent::MouseButtonDblClick) {
        frmAbout::showAbout(this);
        return true;
    }
    // F5 is handled for every watched widget and consumed, so the text box never receives it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        cmdInsertTime_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
