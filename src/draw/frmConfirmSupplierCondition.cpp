#include "frmConfirmSupplierCondition.h"

#include "ControlName.h"
#include "Help.h"
#include "MenuIcons.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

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
    setModal(false);

    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    m_previousButton =
        MenuIcons::addToolButton(Toolbar1, {"Previous", "上个", "PREVIOUS", "上一个供应商的抽签条件"});
    m_nextButton = MenuIcons::addToolButton(Toolbar1, {"Next", "下个", "NEXT", "下一个供应商的抽签条件"});
    MenuIcons::addToolButton(Toolbar1, {"Exit", "关闭", "EXIT", "关闭本窗口"});
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Toolbar1_ButtonClick(action->objectName()); });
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
    nameControlArray(Label1, "Label1");

    // First shown centred on its owner; later showings keep where the user put it.
    if (owner)
        move(owner->geometry().center() - rect().center());
}

QAction* frmConfirmSupplierCondition::button(const QString& key) const {
    return Toolbar1->findChild<QAction*>(key);
}

void frmConfirmSupplierCondition::showCondition(const QString& number, const QString& text, bool hasPrevious,
                                                bool hasNext) {
    txtNumber->setText(number);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtText->setPlainText(shown);
    m_previousButton->setEnabled(hasPrevious);
    m_nextButton->setEnabled(hasNext);
}

void frmConfirmSupplierCondition::Toolbar1_ButtonClick(const QString& key) {
    if (key == u"Previous")
        emit previousRequested();
    else if (key == u"Next")
        emit nextRequested();
    else if (key == u"Exit")
        reject();
}
