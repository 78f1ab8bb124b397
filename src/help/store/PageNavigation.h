#pragma once

#include <QUrl>

// What the program's browser windows do with an address a page asks for. They
// show the maker's pages; another address leaves for the desktop's browser only
// when the user clicked a link to it. Knows nothing of the browser itself.
namespace PageNavigation {

enum class Request {
    LinkClicked, // in the window itself, as the browser reports it (a script's navigation looks the same)
    Other,       // a form, a redirect, a reload, the program's own load
    NewWindow,
};

enum class Verdict { Stay, OpenElsewhere, Refuse };

// `byUser`: the user's own click or key asked for it, as far as the window can tell.
Verdict judge(const QUrl& address, Request request, bool mainFrame, bool byUser);

} // namespace PageNavigation
