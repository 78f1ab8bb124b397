#pragma once

#include <QUrl>

// Which addresses the program hands on: to the desktop's browser only web
// addresses, to its own browser windows only the maker's pages.
namespace WebAddresses {

// An http or https address with a host: the only kind the desktop's browser is handed.
bool isWebAddress(const QUrl& address);
// An http or https address on the maker's host (from the settings): the only
// pages the program's own browser windows show.
bool isMakerAddress(const QUrl& address);

} // namespace WebAddresses
