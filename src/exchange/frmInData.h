#pragma once

#include "Session.h"

#include <QDialog>
#include <array>
#include <atomic>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

// The supplier import wizard, in three steps: hand out a copy of the blank
// import template, choose the filled file, import it and show the result.
// It only appends suppliers; its close after a successful import says so.
class frmInData : public QDialog {
    Q_OBJECT
public:
    // The wizard imports into the session's data file.
    explicit frmInData(const Session& session, QWidget* parent = nullptr);
    // Shows the wizard modally over `owner`; below level 2 it does not open.
    // `imported` runs once the wizard has closed after a successful import.
    static void openOver(QWidget* owner, const Session& session, const std::function<void()>& imported = {});

    static constexpr int helpTopic = 15;

    void showStep();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmdView_Click();
    void cmdInPath_Click();
    void cmdHelp_Click();

    // The step shown, 1 to 3.
    int currStep = 1;
    // The file chosen in step 2; the path box only shows it.
    QString inFile;
    bool importOK = false;
    qint64 importCount = 0;

public slots:
    void reject() override;

signals:
    // The wizard closed after a successful import: the lists of suppliers are out of date.
    void suppliersImported();

private:
    QWidget* makePage1();
    QWidget* makePage2();
    QWidget* makePage3();
    bool enterStep3();
    bool importSuppliers();
    bool mayClose();
    bool userConfirmsQuit();
    void closeNow();

    QLabel* imgLeft;
    std::array<QWidget*, 4> fme{}; // 1 to 3
    QLabel* lblStep;
    QLabel* lblInfo;
    QLabel* lblResult;
    QLineEdit* txtOutPath;
    QLineEdit* txtInPath;
    // The problems of a file that was refused, for the user to read and copy.
    QPlainTextEdit* txtProblems;
    QProgressBar* ProgressBar;
    QToolButton* cmdView;
    QToolButton* cmdInPath;
    QPushButton* cmdHelp;
    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdCancel;
    Session m_session;
    QStackedWidget* m_pages;
    bool m_busy = false;
    bool m_closed = false;
    // Set when the user quits the wizard during an import, which then stops and writes nothing.
    std::atomic<bool> m_stopImport{false};
    bool m_quitAfterImport = false;
};
