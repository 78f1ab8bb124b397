#pragma once

#include <QUrl>
#include <functional>

class QWidget;

// The two pages of the maker's web server that the program shows in its own
// browser windows. The windows live in a library of their own (they need a
// browser engine); the program installs them at start, so everything else,
// tests included, opens a page through here without linking the engine.
namespace WebPageOpener {

enum class Page { Feedback, News };
enum class Showing { Modal, Modeless };

using Opener = std::function<void(Page page, const QUrl& address, QWidget* owner, Showing showing)>;

// Installs the browser windows; an empty opener removes them.
void setOpener(Opener opener);
// Installs the browser windows unless the program runs as root: the browser
// engine's sandbox refuses root, and the pages are not shown without it, so
// they go to the desktop's browser instead.
void installBrowserWindows(Opener opener, bool runningAsRoot);

// Shows `address` in the page's window. Without installed windows, or for an
// address off the maker's host, the address goes to the desktop's browser,
// and only when it is an http or https address.
void open(Page page, const QUrl& address, QWidget* owner, Showing showing);

// Hands a web address the browser windows do not show to the desktop's browser;
// anything that is not an http or https address is dropped.
void openElsewhere(const QUrl& address);

// The announcements page: a fixed folder of the maker's web server.
QUrl newsAddress();

} // namespace WebPageOpener
