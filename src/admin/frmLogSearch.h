#pragma once

#include "LogQuery.h"
#include "Session.h"

#include <QDialog>

class OptionalDateEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class frmLog;

// The advanced log search: type, user, event text and a time range, handed to
// the log window as its query. Modeless over the log window; stays open after
// each search. The log window learns the search and the closing by signals.
class frmLogSearch : public QDialog {
    Q_OBJECT
public:
    // `session` is the log window's: below level 3 the search keeps to its user's entries.
    frmLogSearch(frmLog* log, const Session& session);

    void cmdOk_Click();
    void cmdClear_Click();
    // Esc, " 取消(&C)" and the close box hide the window.
    void reject() override;

    // The criteria as the boxes hold them (the texts as they stand).
    LogSearchQuery criteria() const;

signals:
    void searchChosen(const LogQuery& query);
    void closed();

private:
    const Session m_session;
    QComboBox* comType;
    QLineEdit* txtName;
    OptionalDateEdit* D_1;
    QTimeEdit* T_1;
    OptionalDateEdit* D_2;
    QTimeEdit* T_2;
    QLineEdit* txtContent;
    QPushButton* cmdClear;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
};
