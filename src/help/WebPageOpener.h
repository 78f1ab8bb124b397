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

// Shows `address` in the page's window. Without installed windows the address
// goes to the desktop's browser, and only when it is an http or https address.
void open(Page page, const QUrl& address, QWidget* owner, Showing showing);

// The announcements page: a fixed folder of the maker's web server.
QUrl newsAddress();

} // namespace WebPageOpener
