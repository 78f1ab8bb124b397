#pragma once

#include <QMainWindow>

class frmLogin;
class QLabel;

// The main window, the hub of the program: opened by a successful login,
// closed by exit or log-off.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The window's load; closes the login window at its end. False when the
    // window cannot serve the user (the login then stays).
    bool loadWindow(frmLogin* login);

    void changeCaption(const QString& newCaption);

    QString softCaption;

protected:
    void closeEvent(QCloseEvent* event) override;
};
