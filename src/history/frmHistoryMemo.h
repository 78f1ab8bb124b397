#pragma once

#include "Session.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The memo editor of one project: plain text, the present time inserted on
// F5, stored on OK, and a question before unsaved changes are dropped.
class frmHistoryMemo : public QDialog {
    Q_OBJECT
public:
    ~frmHistoryMemo() override;

    // Reads the project's memo from the session's data file and shows the
    // editor modally over `owner`. Tells the user when the project is gone.
    static void openFor(const Session& session, const QString& prjNo, QWidget* owner);
    // The open editor, or null.
    static frmHistoryMemo* instance();

    void cmdOK_Click();
    void cmdInsertTime_Click();
    // Stores the text; false when it is refused or the project is gone.
    bool store();

    QString statusText(int panel) const; // 1..3

    bool Flag_It = false;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* txtMemo;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdInsertTime;
    QWidget* picDravolen;

    frmHistoryMemo(const Session& session, QWidget* owner);
    void buildWidgets();

    Session m_session;

    QString m_prjNo;
    QLabel* m_statusPanels[3] = {};
};
