#pragma once

#include "Session.h"
#include "SupplierCounts.h"

#include <QDialog>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QTextEdit;
class QToolBar;
class SupplierCountReading;

// The supplier statistics: the suppliers counted in total, per big class and
// per small class, shown as a report and saved as 结果报告.rtf in the temp
// folder for a word processor. Each opening counts afresh: from the copy of the
// draw's columns held in memory when it answers, else on a thread of its own
// while the window shows the heading.
class frmStat : public QDialog {
    Q_OBJECT
public:
    // Counts, fills the report and saves the file; a failure shows its
    // description and leaves the report as far as it got.
    explicit frmStat(const Session& session, QWidget* parent = nullptr);
    ~frmStat() override;

    // The main window's "供应商统计(&T)": opens the window modally over `owner`.
    static void showStatistics(QWidget* owner, const Session& session);
    // The about box that a double-click on the name opens; none until the help part sets it.
    static void setAboutBox(std::function<void(QWidget* owner)> open);
    // Where each opening saves the report.
    static QString reportPath();

    void Toolbar1_ButtonClick(QAction* button);

signals:
    // The counts read on their own thread are in the report, or their failure was shown.
    void reportFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void writeHeading();
    void writeBody(const SupplierCounts::Counts& counts);
    // Writes the body and the closing lines and saves the file.
    void finishReport(const SupplierCounts::Counts& counts);
    void countingDone(const SupplierCounts::Counts& counts, std::exception_ptr failure);
    // Hands the saved report to the desktop's word processor.
    void openReport();

    Session m_session;
    std::unique_ptr<SupplierCountReading> m_counting;
    QTextEdit* RTBox1;
    QToolBar* Toolbar1;
    QAction* Save_Open;
    QAction* Exit;
    QWidget* picDravolen;
    QLabel* Label6;
    QLabel* Label7;
};
