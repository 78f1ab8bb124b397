#pragma once

#include "Session.h"

#include <QDialog>
#include <functional>

class PicturePanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QAction;

// The login window: lists the accounts, checks a name and password and opens
// the main window. Closing it in any other way ends the program.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    // The session's connection is the open data file whose accounts the window lists
    // and checks; a login fills in the session's user.
    explicit frmLogin(const Session& session, QWidget* parent = nullptr);

    const Session& session() const { return m_session; }

    // The window's load. False when the program must end (no account to log in with).
    bool loadWindow();

    // True while closing this window must end the program.
    bool frmLoginEnd = true;
    int pictureIndex() const { return m_pictureIndex; }

    // Opens the main window after a successful login; false when its load
    // failed and the login must stay. Set once by the application.
    static void setMainWindowOpener(std::function<bool(frmLogin*)> opener);
    // Work started once the window waits for the password (the memory copies' loads,
    // which need only the open data file); set once by the application, none by default.
    static void setWhileWaiting(std::function<void(const Session&)> work);

    // Writes at once the login's record that still waits for the main window's paint, and
    // waits (the windows painting) until every login's record is in: before what must
    // come after it (the log-off, the end).
    static void finishRecords();

    static constexpr int kHelpTopic = 100;

    // The start-up is done: the window and its login button work, the password takes the keys.
    void allowLogin();

    void cmd_OK_Click();
    void pic_Click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildLayout();
    void buildPictureMenu();
    void applyPictureColours(int index);
    void refuse(const QString& message, QWidget* focus, bool selectAll = false);
    void holdButtons(bool held);
    void m_Care_Click();

    Session m_session;
    int m_pictureIndex = -1;

    PicturePanel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QComboBox* comUsers;
    QLineEdit* txtPassword;
    QProgressBar* ProgressBar1;
    QPushButton* cmdJieMian;
    QPushButton* FButton1;
    QPushButton* cmd_OK;
    QPushButton* cmdCancel;
    QMenu* m_JieMian;
    QList<QAction*> pic; // named "pic(0)" to "pic(8)"
    QAction* m_Care;
};
