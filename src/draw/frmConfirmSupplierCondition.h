#pragma once

#include "ToolCommands.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

// Shows the number and the readable conditions of the draw that chose a
// supplier of the confirmation list, and steps through that list.
class frmConfirmSupplierCondition : public QDialog {
    Q_OBJECT
public:
    explicit frmConfirmSupplierCondition(QWidget* owner);

    // The toolbar's buttons, in toolbar order.
    enum class ToolCommand { Previous, Next, Exit };

    // Fills the two boxes; the buttons by the row's place in the list.
    void showCondition(const QString& number, const QString& text, bool hasPrevious, bool hasNext);
    void Toolbar1_ButtonClick(ToolCommand command);
    QAction* button(ToolCommand command) const { return m_buttons[command]; }

signals:
    void previousRequested();
    void nextRequested();

private:
    QToolBar* Toolbar1;
    ToolCommands::Actions<ToolCommand, 3> m_buttons;
    QLabel* Label1[5] = {};
    QLineEdit* txtNumber;    // txt(0)
    QPlainTextEdit* txtText; // txt(1)
};
