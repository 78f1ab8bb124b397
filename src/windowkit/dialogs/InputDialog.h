#pragma once

#include "InputDialogs.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The one build behind frmInput, frmInput2 and frmInputICON.
class InputDialog : public QDialog {
    Q_OBJECT
public:
    InputDialog(InputDialogs::Kind kind, const QList<QIcon>& icons, QWidget* parent = nullptr);

    // Fills the dialog from the request, shows it modally and, on OK, writes the entered values back.
    bool run(InputDialogs::Request& request);

    void cmdOK_Click();

private:
    void placeForPromptLines(int lines);

    InputDialogs::Kind m_kind;
    int m_proposedSort = 0;
    int m_enteredSort = 0;
    bool m_confirmed = false;

    QLabel* lblInfo;
    QLineEdit* txtInfo;
    QLabel* Label1 = nullptr;
    QLineEdit* txtSort = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* imgCmbICON = nullptr;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* Command1;
};
