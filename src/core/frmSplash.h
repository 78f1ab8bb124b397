#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class frmLogin;

// The small "Loading" strip of every start-up: it fixes the program folder,
// opens the data file, loads the login window disabled and enables it after
// four ticks of its timer.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Runs the start-up; ends the program when the data file cannot be had.
    void start();

    QTimer Timer1;
    frmLogin* loginWindow() const { return m_login; }

private:
    void onTick();
    void setLabelText(const QString& text);
    void centreOnScreen();
    void showInFrontOfLogin();

    QLabel* lbl;
    int m_ticks = 0;
    frmLogin* m_login = nullptr;
};
