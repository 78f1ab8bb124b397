// The log window's load, its remembered geometry and its close.
#include "frmLog.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "ListColumns.h"
#include "LogListQuery.h"
#include "LogSearchIndex.h"
#include "RowListView.h"
#include "UserSettings.h"
#include "WindowGeometry.h"
#include "frmLogDetail.h"
#include "frmLogSearch.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void frmLog::loadWindow() {
    m_suppressReload = true;
    // The log is read into memory meanwhile, for the keyword search.
    m_session.copy<LogSearchIndex>().prepare();
    setWindowTitle(QStringLiteral("日志 - ") + (m_look.caption.isEmpty() ? programTitle : m_look.caption));
    try {
        applyStoredGeometry();
        // The owner's grid lines and hot tracking, as its list shows them.
        lstView->setStyleSheet(m_look.listStyle);
        picSearch->filterBox()->setCurrentIndex(LogListQuery::AllEntries);
        picSearch->presetRowsPerPage(m_session.settings().perPageLog, 30);
        if (m_session.settings().showLogSearch) {
            command(QStringLiteral("Search"))->setChecked(true);
            applyShowSearch(true);
        }
        picSearch->setMode(LogListQuery::AllEntries);
        picSearch->setWord({});
        picSearch->chooseField(QStringLiteral("userName"));
        if (m_session.userLevel() < SuperAdministrator) {
            // The own name stands in the keyword box, locked.
            QLineEdit* word = picSearch->wordBox();
            picSearch->setSearchAllowed(false);
            word->setText(m_session.userName());
            word->setReadOnly(true);
            word->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        }
        loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Log"), lstView);
        showListAt(1);
    } catch (const AppError& error) {
        reportError(error, {QStringLiteral("日志--窗体装载"), QString(), nullptr, ReportVariant::Full});
    }
    m_suppressReload = false;
}

void frmLog::closeEvent(QCloseEvent* event) {
    if (m_detail)
        m_detail->close();
    if (m_search)
        m_search->close();
    storeOnClose(m_session, QStringLiteral("日志--保存列信息"));
    m_session.copy<LogSearchIndex>().forget();
    event->accept();
}
