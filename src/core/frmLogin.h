#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QProgressBar;
class QLabel;

// The login window: lists the accounts, checks a name and password and opens
// the main window. Closing it in any other way ends the program.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // The window's load. False when the program must end (no account to log in with).
    bool loadWindow();

    // True while closing this window must end the program.
    bool frmLoginEnd = true;

    QComboBox* comUsers;
    QLineEdit* txtPassword;
    QPushButton* cmd_OK;
    QPushButton* cmdCancel;
    QProgressBar* ProgressBar1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildLayout();
    void cmdCancel_Click();

    QLabel* Label1;
    QLabel* Label2;
};
