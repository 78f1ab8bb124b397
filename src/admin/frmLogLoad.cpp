// The log window's load, its remembered geometry and its close.
#include "frmLog.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "ListColumns.h"
#include "ListView.h"
#include "LogListQuery.h"
#include "LogSearchIndex.h"
#include "UserSettings.h"
#include "WindowGeometry.h"
#include "frmLogDetail.h"
#include "frmLogSearch.h"
#include "frmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void frmLog::loadWindow() {
    m_suppressReload = true;
    // The log is read into memory meanwhile, for the keyword search.
    LogSearchIndex::shared().prepare();
    const frmMain* main = frmMain::instance();
    const QString title = main && !main->softCaption.isEmpty() ? main->softCaption : programTitle;
    setWindowTitle(QStringLiteral("日志 - ") + title);
    try {
        applyStoredGeometry();
        // The main window's grid lines and hot tracking, as its list shows them.
        if (main)
            lstView->setStyleSheet(main->listStyleSheet());
        comSelect->setCurrentIndex(LogListQuery::AllEntries);
        presetRowsPerPage();
        if (userSettings.showLogSearch) {
            command(QStringLiteral("Search"))->setChecked(true);
            applyShowSearch(true);
        }
        m_listMode = LogListQuery::AllEntries;
        m_keyWord.clear();
        chooseSearchType(QStringLiteral("userName"));
        if (currUserLevel < SuperAdministrator) {
            // The own name stands in the keyword box, locked.
            txtKeyWord->setText(currUserName);
            txtKeyWord->setReadOnly(true);
            txtKeyWord->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
            cmdClear->setEnabled(false);
            cmdSearch->setEnabled(false);
        }
        loadListColumns(QStringLiteral("Log"), lstView);
        showListAt(1);
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("日志--窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
    m_suppressReload = false;
}

void frmLog::applyStoredGeometry() {
    ::applyStoredGeometry(this, {userSettings.LogLeft, userSettings.LogTop, userSettings.LogWidth,
                                 userSettings.LogHeight, userSettings.LogWS});
    show();
}

void frmLog::storeGeometry() {
    storeWindowGeometry(this, {userSettings.LogLeft, userSettings.LogTop, userSettings.LogWidth,
                               userSettings.LogHeight, userSettings.LogWS});
}

void frmLog::presetRowsPerPage() {
    if (userSettings.perPageLog <= 0)
        userSettings.perPageLog = 30;
    if (userSettings.perPageLog >= 30000) {
        comPerPage->setCurrentIndex(0);
        return;
    }
    // A stored number the box does not offer still pages by that number.
    comPerPage->setCurrentIndex(comPerPage->findText(QString::number(userSettings.perPageLog)));
}

void frmLog::closeEvent(QCloseEvent* event) {
    if (m_detail)
        m_detail->close();
    if (m_search)
        m_search->close();
    // Closing is never refused; a failed store of the layout is reported and the close goes on.
    try {
        saveListColumns(QStringLiteral("Log"), lstView);
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("日志--保存列信息"), QString(), nullptr, ReportVariant::Full});
    }
    storeGeometry();
    LogSearchIndex::shared().forget();
    if (m_owner)
        m_owner->setEnabled(true);
    event->accept();
}
