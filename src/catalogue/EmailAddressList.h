#pragma once

#include "SupplierEmailAddresses.h"

#include <QString>
#include <QVariantList>

class QProgressBar;
class QWidget;

// Collecting the e-mail addresses of a list of suppliers for frmEmailAddress.
namespace EmailAddressList {

using Lists = SupplierEmailAddresses::Lists;

// Reads the rows of `sql` (a query on Supplier with its bound values) and
// builds the lists, counting the rows on `progressBar` when one is given.
// A blank address counts as none; addresses go in as stored. Throws AppError.
Lists collect(const QString& sql, const QVariantList& params, QProgressBar* progressBar = nullptr);

// Fills frmEmailAddress as its contract says and shows it modally over `owner`.
void show(QWidget* owner, const Lists& lists);

// The main window's "生成邮件地址列表(&E)": disables `mainWindow` while the
// rows of its current query are read, then shows the window. A failure is
// reported ("主窗体--生成邮件地址列表"); the main window ends up enabled and the
// progress bar hidden in every case.
void showForQuery(QWidget* mainWindow, QProgressBar* progressBar, const QString& sql,
                  const QVariantList& params);

} // namespace EmailAddressList
