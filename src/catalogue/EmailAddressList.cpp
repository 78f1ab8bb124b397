#include "EmailAddressList.h"

#include "AppState.h"
#include "ErrorReport.h"
#include "frmEmailAddress.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <climits>

namespace EmailAddressList {

namespace {

void report(const AppError& error, const QString& sql, QProgressBar* progressBar, QWidget* mainWindow) {
    if (progressBar)
        progressBar->hide();
    ErrorContext context;
    context.location = QStringLiteral("主窗体--生成邮件地址列表");
    context.sql = sql;
    context.windowToEnable = mainWindow;
    reportError(error, context);
}

} // namespace

Lists collect(const QString& sql, const QVariantList& params, QProgressBar* progressBar) {
    if (sql.trimmed().isEmpty())
        throw AppError(QStringLiteral("当前没有供应商列表，请先查询供应商。"), programTitle, -1);
    const RecordSet rows = dbConn->query(sql, params);
    if (progressBar) {
        progressBar->setRange(0, int(std::min<qint64>(rows.rowCount() + 1, INT_MAX)));
        progressBar->setValue(0);
        progressBar->show();
    }
    Lists lists;
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        // Keeps the window painting while a long list is read.
        if (progressBar && (row % 64 == 0 || row + 1 == rows.rowCount())) {
            progressBar->setValue(int(std::min<qint64>(row + 1, INT_MAX)));
            QCoreApplication::processEvents();
        }
        const QString name = rows.text(row, QStringLiteral("Name"));
        const QString email = rows.text(row, QStringLiteral("Email"));
        if (email.trimmed().isEmpty()) {
            lists.names += name + QLatin1Char(';');
        } else {
            lists.addresses += name + QLatin1Char('<') + email + QStringLiteral(">;");
            lists.bareAddresses += email + QLatin1Char(';');
        }
    }
    return lists;
}

void show(QWidget* owner, const Lists& lists) {
    frmEmailAddress window(owner);
    window.setLists(lists);
    window.exec();
}

void showForQuery(QWidget* mainWindow, QProgressBar* progressBar, const QString& sql,
                  const QVariantList& params) {
    Lists lists;
    bool collected = false;
    if (mainWindow)
        mainWindow->setEnabled(false);
    try {
        lists = collect(sql, params, progressBar);
        collected = true;
    } catch (const AppError& error) {
        report(error, sql, progressBar, mainWindow);
    } catch (const std::exception& error) {
        report(asAppError(error), sql, progressBar, mainWindow);
    }
    if (progressBar)
        progressBar->hide();
    if (mainWindow)
        mainWindow->setEnabled(true);
    if (collected)
        show(mainWindow, lists);
}

} // namespace EmailAddressList
