/*
 * Base of the advanced search dialogs. The constructor makes the three buttons and an empty
 * four-column grid; a subclass's loadWindow() fills the rows with addPair, addWhole or grid() with
 * nextRow(), then calls finishLayout(), which stacks the grid, a separator line and the button
 * row. showOver() opens one form or raises the open one. Because reject() closes the form and
 * closeEvent accepts, Esc, cancel and the title bar all delete it.
 */
#include "AdvancedSearchForm.h"

#include "ControlName.h"
#include "Help.h"
#include "InputChecks.h"
#include "MenuIcons.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AdvancedSearchForm::AdvancedSearchForm(QWidget* owner, const QString& clearCaption, int helpTopic)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    // Together with the accepted close event, closing destroys the form, and that is what forgets
    // its conditions.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("高级搜索"));
    setWindowIcon(MenuIcons::icon(QStringLiteral("SEARCH")));
    Help::setTopic(this, helpTopic);

    cmdClear = new QPushButton(clearCaption);
    cmdOk = new QPushButton(QStringLiteral(" 确定(&O)"));
    cmdCancel = new QPushButton(QStringLiteral(" 取消(&C)"));
    NAME_CONTROL(cmdClear);
    NAME_CONTROL(cmdOk);
    NAME_CONTROL(cmdCancel);
    // With no button auto-default, Enter in any box triggers only the default OK button, never the
    // button that last had focus.
    for (QPushButton* button : {cmdClear, cmdOk, cmdCancel})
        button->setAutoDefault(false);
    cmdOk->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &AdvancedSearchForm::reject);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(5);
    // Columns 1 and 3 hold the boxes and take the spare width; the captions in columns 0 and 2
    // keep their natural size.
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

void AdvancedSearchForm::addPair(QWidget* leftCaption, QWidget* leftBox, QWidget* rightCaption,
                                 QWidget* rightBox) {
    m_grid->addWidget(leftCaption, m_row, 0);
    m_grid->addWidget(leftBox, m_row, 1);
    m_grid->addWidget(rightCaption, m_row, 2);
    m_grid->addWidget(rightBox, m_row, 3);
    ++m_row;
}

void AdvancedSearchForm::addWhole(QWidget* caption, QWidget* box) {
    m_grid->addWidget(caption, m_row, 0);
    // The box spans columns 1 to 3, under both box columns and the right caption.
    m_grid->addWidget(box, m_row, 1, 1, 3);
    ++m_row;
}

void AdvancedSearchForm::finishLayout() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClear);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    // The dialog is fixed at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(m_grid);
    layout->addWidget(line);
    layout->addLayout(buttons);
}

QString AdvancedSearchForm::cleanBox(QLineEdit* box) {
    QString typed = box->text();
    // cleanInput trims `typed` and returns it without apostrophes; for example "  O'Neil " becomes
    // "ONeil", which the box then shows.
    box->setText(cleanInput(typed));
    return box->text();
}

void AdvancedSearchForm::showCentredOver(const QWidget* owner) {
    adjustSize();
    // Places the form's centre on the owner's centre; with no owner the window system's default
    // position stands.
    if (owner)
        move(owner->geometry().center() - rect().center());
    show();
}

void AdvancedSearchForm::reject() {
    // close() replaces QDialog's hide-on-reject, so the form goes rather than lingering hidden
    // with old conditions.
    close();
}

void AdvancedSearchForm::closeEvent(QCloseEvent* event) {
    // The form goes (QDialog's own close would only hide it); accepted here, as
    // the dialog's own close handling would route back through reject().
    event->accept();
}
