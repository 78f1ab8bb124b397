#pragma once

#include "DataFileRekey.h"
#include "Session.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class frmLogin;

// The small "Loading" strip of every start-up: it fixes the program folder,
// opens the data file, loads the login window disabled and enables it after
// four ticks of its timer. While the data file is given the install's key, it
// grows to say so, with a progress bar.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // The data file is opened into the session's connection slot; the login fills in its user.
    explicit frmSplash(const Session& session, QWidget* parent = nullptr);

    // Runs the start-up; ends the program when the data file cannot be had.
    void start();

    QTimer Timer1;
    frmLogin* loginWindow() const { return m_login; }

signals:
    // The login window is loaded and shown, disabled: from now on closing it is to
    // end the program, which the opener of the splash sees to.
    void loginLoaded(frmLogin* login);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onTick();
    void setLabelText(const QString& text);
    void centreOnScreen();
    void showInFrontOfLogin();
    void showRekeyProgress(DataFileRekey::Step step, int permille);
    // Grows to show a step's text above a progress bar, in thousandths.
    void showStepProgress(const QString& step, int permille);
    void endRekeyProgress();

    Session m_session;
    QLabel* lbl;
    QProgressBar* ProgressBar1;
    int m_ticks = 0;
    bool m_openingDataFile = false;
    frmLogin* m_login = nullptr;
};
