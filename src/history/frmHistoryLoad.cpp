// The history window's load, its remembered geometry and its close.
#include "frmHistory.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "HistoryListQuery.h"
#include "ListColumns.h"
#include "MenuIcons.h"
#include "PublicSettingsStore.h"
#include "RowListView.h"
#include "UserSettings.h"
#include "WindowGeometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QStyle>
#include <QToolButton>

void frmHistory::loadWindow() {
    m_isLoading = true;
    picSearch->setMode(HistoryListQuery::AllProjects);
    picSearch->setWord({});
    currPage = 1;
    setWindowIcon(MenuIcons::icon(QStringLiteral("HISTORY")));
    try {
        applyStoredGeometry();
        // The owner's grid lines and hot tracking, as its list shows them.
        lstView->setStyleSheet(m_listStyle);
        QComboBox* filter = picSearch->filterBox();
        filter->clear();
        filter->addItems(
            {QStringLiteral("显示全部"), QStringLiteral("未归档的"), QStringLiteral("已归档的")});
        filter->setCurrentIndex(0);
        picSearch->presetRowsPerPage(m_session.settings().perPageHistory, 30);
        applyShowSearch(m_session.settings().showHistorySearch);
        picSearch->chooseField(QStringLiteral("Name"));
        loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Project"), lstView);
        loadFieldCaptions();

        // Commands that no row decides: available as far as they are built.
        setCommandEnabled(QStringLiteral("m_SeniorSearch"), true);
        setCommandEnabled(QStringLiteral("m_OutData"), true);
        setCommandEnabled(QStringLiteral("tb:outData"), true);

        showListAt(1);
        if (lstView->rows()->rowCount() > 0)
            highlightRow(1);
        // The projects are read ahead while the window is idle, for its first quick search.
        HistoryListQuery::prepareFirstSearch(this, m_session);
    } catch (const AppError& error) {
        m_isLoading = false;
        reportError(m_session, error,
                    {QStringLiteral("历史抽签装载窗体"), QString(), nullptr, ReportVariant::Full});
    }
    m_isLoading = false;
}

void frmHistory::loadFieldCaptions() {
    const std::optional<PublicSettings> settings = PublicSettingsStore::load(m_session.db());
    if (!settings)
        return;
    for (int i = 1; i <= 12; ++i) {
        if (QAction* item = picSearch->fieldItem(QStringLiteral("P_Field%1").arg(i)))
            item->setText(settings->projectFieldNames[size_t(i - 1)]);
    }
}

void frmHistory::closeEvent(QCloseEvent* event) {
    storeOnClose(m_session, QStringLiteral("历史抽签--保存列信息"));
    event->accept();
}
