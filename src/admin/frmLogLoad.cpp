// The log window's load, its remembered geometry and its close.
#include "frmLog.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "ListColumns.h"
#include "ListView.h"
#include "LogListQuery.h"
#include "UserSettings.h"
#include "frmLogDetail.h"
#include "frmLogSearch.h"
#include "frmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {

// Stored measures are twips: 15 to a pixel.
constexpr double kTwipsPerPixel = 15.0;

int pixels(qint32 twips) {
    return int(std::lround(twips / kTwipsPerPixel));
}

qint32 twips(int pixels) {
    return qint32(std::lround(pixels * kTwipsPerPixel));
}

} // namespace

void frmLog::loadWindow() {
    m_suppressReload = true;
    const frmMain* main = frmMain::instance();
    const QString title = main && !main->softCaption.isEmpty() ? main->softCaption : programTitle;
    setWindowTitle(QStringLiteral("日志 - ") + title);
    try {
        applyStoredGeometry();
        // The main window's grid lines and hot tracking, as its list shows them.
        if (main)
            lstView->setStyleSheet(main->lstView->styleSheet());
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
    if (userSettings.LogWS == 1) {
        setWindowState(Qt::WindowMaximized);
        show();
        return;
    }
    resize(std::max(pixels(userSettings.LogWidth), 320), std::max(pixels(userSettings.LogHeight), 240));
    if (userSettings.LogLeft > 0 && userSettings.LogTop > 0) {
        move(pixels(userSettings.LogLeft), pixels(userSettings.LogTop));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    show();
}

void frmLog::storeGeometry() {
    if (isMaximized() || isMinimized()) {
        userSettings.LogWS = 1;
        return;
    }
    userSettings.LogWidth = twips(width());
    userSettings.LogHeight = twips(height());
    userSettings.LogLeft = twips(x());
    userSettings.LogTop = twips(y());
    userSettings.LogWS = 0;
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
    if (m_owner)
        m_owner->setEnabled(true);
    event->accept();
}
