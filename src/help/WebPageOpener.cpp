#include "WebPageOpener.h"

#include "Desktop.h"
#include "ProgramSettings.h"
#include "WebAddresses.h"

namespace WebPageOpener {

namespace {

Opener& installed() {
    static Opener opener;
    return opener;
}

} // namespace

void setOpener(Opener opener) {
    installed() = std::move(opener);
}

void installBrowserWindows(Opener opener, bool runningAsRoot) {
    setOpener(runningAsRoot ? Opener() : std::move(opener));
}

void open(Page page, const QUrl& address, QWidget* owner, Showing showing) {
    if (installed() && WebAddresses::isMakerAddress(address))
        installed()(page, address, owner, showing);
    else
        openElsewhere(address);
}

void openElsewhere(const QUrl& address) {
    if (WebAddresses::isWebAddress(address))
        openWebPage(address);
}

QUrl newsAddress() {
    QString path = ProgramSettings::value(QStringLiteral("Online"), QStringLiteral("NewsPath"),
                                          QStringLiteral("/news/"));
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    return QUrl(ProgramSettings::webHost() + path);
}

} // namespace WebPageOpener
