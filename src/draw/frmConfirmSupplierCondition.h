#pragma once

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

    // Fills the two boxes; the buttons by the row's place in the list.
    void showCondition(const QString& number, const QString& text, bool hasPrevious, bool hasNext);
    void Toolbar1_ButtonClick(const QString& key);
    QAction* button(const QString& key) const;

signals:
    void previousRequested();
    void nextRequested();

private:
    QToolBar* Toolbar1;
    // The buttons that follow the row's place in the list.
    QAction* m_previousButton;
    QAction* m_nextButton;
    QLabel* Label1[5] = {};
    QLineEdit* txtNumber;    // txt(0)
    QPlainTextEdit* txtText; // txt(1)
};
