#include "WebPageOpener.h"

#include "Desktop.h"
#include "ProgramSettings.h"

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
    if (installed() && isMakerAddress(address))
        installed()(page, address, owner, showing);
    else
        openElsewhere(address);
}

bool isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

bool isMakerAddress(const QUrl& address) {
    const QString makerHost = QUrl(ProgramSettings::webHost()).host();
    return isWebAddress(address) && address.userInfo().isEmpty() &&
           address.host().compare(makerHost, Qt::CaseInsensitive) == 0;
}

void openElsewhere(const QUrl& address) {
    if (isWebAddress(address))
        Desktop::instance().openUrl(address);
}

QUrl newsAddress() {
    QString path = ProgramSettings::value(QStringLiteral("Online"), QStringLiteral("NewsPath"),
                                          QStringLiteral("/news/"));
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    return QUrl(ProgramSettings::webHost() + path);
}

} // namespace WebPageOpener
