#pragma once

#include <QIcon>
#include <QString>

// The pictures of the history window's toolbar, menus and rows, by the
// program's picture keys; keys the shared set lacks are drawn here.
namespace HistoryIcons {

QIcon icon(const QString& key);

} // namespace HistoryIcons
