#pragma once

#include "SupplierEmailAddresses.h"

#include <optional>

class Database;
class Session;
class QProgressBar;
class QWidget;
struct SupplierListFilter;

// Collecting the e-mail addresses of a list of suppliers for frmEmailAddress.
namespace EmailAddressList {

using Lists = SupplierEmailAddresses::Lists;

// Reads the suppliers that `filter` selects and builds the lists on a thread of
// its own while this one paints, counting the rows on `progressBar` when one is
// given. A blank address counts as none; addresses go in as stored. Throws AppError.
Lists collect(Database& db, const SupplierListFilter& filter, QProgressBar* progressBar = nullptr);

// Fills frmEmailAddress as its contract says and shows it modally over `owner`.
void show(QWidget* owner, Lists lists);

// The main window's "生成邮件地址列表(&E)": shows the window at once, modally over
// `mainWindow`, and fills it once the suppliers of the list's filter (none before
// the list was first loaded) are read, its bar counting them meanwhile; closed
// before, the read stops. A failure closes the window and is reported
// ("主窗体--生成邮件地址列表") on `session`; the main window ends up enabled and
// `progressBar` hidden in every case.
void showForQuery(const Session& session, QWidget* mainWindow, QProgressBar* progressBar,
                  const std::optional<SupplierListFilter>& filter);

} // namespace EmailAddressList
