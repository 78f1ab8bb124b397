#pragma once

#include "ReportOptions.h"
#include "Session.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;

// The options of the project report, shared by the whole office, and the
// command that writes the report of one project and hands it to the desktop.
// Stays open after each report, so the user may change the options and build again.
class frmHistoryReport : public QDialog {
    Q_OBJECT
public:
    frmHistoryReport(const Session& session, QString prjNo, QWidget* owner);
    ~frmHistoryReport() override;

    // Shows the window modally over `owner` for the project of that number.
    static void openFor(const Session& session, const QString& prjNo, QWidget* owner);
    // The open window, or null.
    static frmHistoryReport* instance();

    void cmdOK_Click();
    // The options as the controls show them.
    ReportOptions options() const;

private:
    QComboBox* comCol[ReportOptions::columnCount] = {};
    QCheckBox* chkNotConfirmed;
    QCheckBox* chkMemo;
    QCheckBox* chkIncludeCondition;
    QCheckBox* chkReportDetail;
    QComboBox* comSign;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QProgressBar* ProgressBar;

    void buildWidgets();
    void loadOptions();
    void buildReport();

    Session m_session;
    QString m_prjNo;
    QStringList m_customLabels;
};
