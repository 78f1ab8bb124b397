#include "PageNavigation.h"

#include "WebAddresses.h"

namespace PageNavigation {

Verdict judge(const QUrl& address, Request request, bool mainFrame, bool byUser) {
    const bool web = WebAddresses::isWebAddress(address);
    // A window the page asks for is never opened here: what the user asked for
    // goes to the desktop's browser, and a script's pop-up nowhere.
    if (request == Request::NewWindow)
        return byUser && web ? Verdict::OpenElsewhere : Verdict::Refuse;
    if (WebAddresses::isMakerAddress(address))
        return Verdict::Stay;
    // Frames from elsewhere are not loaded, and a link in a frame does not take the
    // whole window away.
    if (request == Request::LinkClicked && mainFrame && byUser && web)
        return Verdict::OpenElsewhere;
    return Verdict::Refuse;
}

} // namespace PageNavigation
