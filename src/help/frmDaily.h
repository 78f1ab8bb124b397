#pragma once

#include "Session.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip of the day: one tip of Support/Daily.ini at a time, continuing after
// the one the user saw last, with the choice whether it shows at start-up.
class frmDaily : public QDialog {
    Q_OBJECT
public:
    explicit frmDaily(const Session& session, QWidget* parent = nullptr);
    ~frmDaily() override;

    // Shows the window modeless, centred above `owner` (once `owner` shows), deleted
    // when it closes; closing it gives `owner` the focus back.
    static frmDaily* showOwned(QWidget* owner, const Session& session);

    // Reads the user's place and shows the tip after it.
    void loadWindow();
    // Shows tip `number`, run round to the tips there are.
    void showTip(int number);
    int currentTip() const { return currDaily; }

    void cmdNext_Click() { showTip(currDaily + 1); }
    void cmdPrevious_Click() { showTip(currDaily - 1); }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showOverOwner();
    void buildWidgets();
    bool handleKey(QKeyEvent* event);
    // Stores the tip on show and the tick box in the user's row, once, off the
    // window's thread; a failure is reported when `reportFailure` says so.
    void saveUserState(bool reportFailure);

    Session m_session;
    int currDaily = 0;
    bool m_saved = true; // nothing to store until the user's place is read
    QLabel* lblInfo;
    QLabel* lblContent;
    QCheckBox* chkAuto;
    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdExit;
};
