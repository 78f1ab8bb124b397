#pragma once

#include "Session.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The backup window: the manual backup of the data file to a file the user
// names, and the settings of the automatic backup. Storing the settings and the
// manual backup need a senior operator or a super administrator.
class frmBackupData : public QDialog {
    Q_OBJECT
public:
    // The window backs up and sets the backup of the session's data file.
    explicit frmBackupData(const Session& session, QWidget* parent = nullptr);

    static void showModalOver(QWidget* owner, const Session& session);

    void chkOpen_Click();
    void cmdDown_Click();
    void cmdOK_Click();
    void cmdBack_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    QLayout* buildScheduleLine();
    QLayout* buildFolderLine();
    void loadSettings();
    // The start date to store: "" while the picker shows that none is set.
    QString startDateText() const;
    bool refuseJunior(const QString& text);

    Session m_session;
    QDate m_fromDate; // the stored start of the interval; invalid while none is stored
    bool m_placed = false;

    QCheckBox* chkOpen;
    QCheckBox* chkBackUpMsg;
    QLabel* lbl[5];
    QDateEdit* DT; // shows "尚未备份" (its minimum date) while no start date is stored
    QComboBox* comTimes;
    QLineEdit* txtPath;
    QToolButton* cmdDown;
    QPushButton* cmdBack;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QProgressBar* ProgressBar; // how far a backup's copy has come
};
