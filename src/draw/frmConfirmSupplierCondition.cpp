/*
 * A non-modal, fixed-size dialog shows one draw condition's number and text in read-only boxes,
 * with Previous, Next and Exit on its toolbar. Its owner fills it through showCondition. The owner
 * answers previousRequested and nextRequested by moving its own current row and calling
 * showCondition again; the dialog never reads the list itself. Exit rejects the dialog, which ends
 * in QDialog::finished for the owner to hear.
 */
#include "frmConfirmSupplierCondition.h"

#include "ControlName.h"
#include "Help.h"
#include "MenuIcons.h"
#include "ToolBarKeys.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using Tool = frmConfirmSupplierCondition::ToolCommand;
// Entries must follow the enum's order; the static_assert below stops the build when the table
// skips or reorders a command up to Exit.
constexpr ToolCommands::Table<Tool, 3> kToolButtons = {{
    {Tool::Previous, {"Previous", "上个", "PREVIOUS", "上一个供应商的抽签条件"}},
    {Tool::Next, {"Next", "下个", "NEXT", "下一个供应商的抽签条件"}},
    {Tool::Exit, {"Exit", "关闭", "EXIT", "关闭本窗口"}},
}};
static_assert(ToolCommands::coversInOrder(kToolButtons, Tool::Exit));

// Converts twips to pixels at 15 twips per pixel, rounded to the nearest. 6600 twips gives 6607 /
// 15 = 440, and 4400 gives 4407 / 15 = 293.
constexpr int pixels(int twips) {
    return (twips + 7) / 15;
}

// Locked, borderless, in the colour of the dialog behind it.
template <typename Box> void lockBox(Box* box) {
    box->setReadOnly(true);
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("background: palette(button);"));
}

} // namespace

frmConfirmSupplierCondition::frmConfirmSupplierCondition(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmConfirmSupplierCondition"));
    setWindowTitle(QStringLiteral("抽签条件"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("RND")));
    Help::setTopic(this, 10);
    // Non-modal, so the owner's list stays usable while the viewer follows it.
    setModal(false);

    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    ToolBarKeys::reachByTab(Toolbar1);
    // Each button's action calls Toolbar1_ButtonClick with its command.
    m_buttons = ToolCommands::addButtons(Toolbar1, kToolButtons, this,
                                         [this](ToolCommand command) { Toolbar1_ButtonClick(command); });
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    Label1[4] = new QLabel(QStringLiteral("条件编号:"));
    Label1[3] = new QLabel(QStringLiteral("条件描述:"));
    txtNumber = new QLineEdit;
    txtNumber->setObjectName(QStringLiteral("txt0"));
    lockBox(txtNumber);
    txtText = new QPlainTextEdit;
    txtText->setObjectName(QStringLiteral("txt1"));
    txtText->setReadOnly(true);
    txtText->setFrameShape(QFrame::NoFrame);
    txtText->setStyleSheet(QStringLiteral("background: palette(button);"));
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 4, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->addWidget(Label1[4], 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(txtNumber, 0, 1);
    grid->addWidget(Label1[3], 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(txtText, 1, 1);
    grid->setRowStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(line);
    layout->addLayout(grid, 1);
    setFixedSize(pixels(6600), pixels(4400));
    // Only Label1[3] and Label1[4] are made; the other three stay null.
    nameControlArray(Label1, "Label1");

    // First shown centred on its owner; later showings keep where the user put it.
    if (owner)
        move(owner->geometry().center() - rect().center());
    // The keys start on the number, not on the toolbar above it.
    txtNumber->setFocus();
}

void frmConfirmSupplierCondition::showCondition(const QString& number, const QString& text, bool hasPrevious,
                                                bool hasNext) {
    txtNumber->setText(number);
    QString shown = text;
    // Stored line breaks may be CR LF pairs; each becomes one LF before the text is shown.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtText->setPlainText(shown);
    m_buttons[ToolCommand::Previous]->setEnabled(hasPrevious);
    m_buttons[ToolCommand::Next]->setEnabled(hasNext);
}

void frmConfirmSupplierCondition::Toolbar1_ButtonClick(ToolCommand command) {
    switch (command) {
    case ToolCommand::Previous:
        emit previousRequested();
        return;
    case ToolCommand::Next:
        emit nextRequested();
        return;
    case ToolCommand::Exit:
        // Rejecting finishes the dialog, which the owner takes as the viewer closing.
        reject();
        return;
    }
}
