#include "EmailAddressList.h"

#include "AppError.h"
#include "AppState.h"
#include "ErrorReport.h"
#include "SupplierListFilter.h"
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

Lists collect(Database& db, const SupplierListFilter& filter, QProgressBar* progressBar) {
    if (!progressBar)
        return SupplierEmailAddresses::collect(db, filter);
    return SupplierEmailAddresses::collect(db, filter, [progressBar](qint64 done, qint64 total) {
        if (done == 0) {
            progressBar->setRange(0, int(std::min<qint64>(total + 1, INT_MAX)));
            progressBar->setValue(0);
            progressBar->show();
            return;
        }
        progressBar->setValue(int(std::min<qint64>(done, INT_MAX)));
        // Keeps the window painting while a long list is read.
        QCoreApplication::processEvents();
    });
}

void show(QWidget* owner, const Lists& lists) {
    frmEmailAddress window(owner);
    window.setLists(lists);
    window.exec();
}

void showForQuery(Database& db, QWidget* mainWindow, QProgressBar* progressBar,
                  const std::optional<SupplierListFilter>& filter) {
    Lists lists;
    bool collected = false;
    if (mainWindow)
        mainWindow->setEnabled(false);
    const QString sql = filter ? SupplierEmailAddresses::statementText(*filter) : QString();
    try {
        if (!filter)
            throw AppError(QStringLiteral("当前没有供应商列表，请先查询供应商。"), programTitle, -1);
        lists = collect(db, *filter, progressBar);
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
