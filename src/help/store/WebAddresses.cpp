/*
 * Tests schemes and hosts. The maker's host is parsed from ProgramSettings::webHost on every call.
 */
#include "WebAddresses.h"

#include "ProgramSettings.h"

namespace WebAddresses {

bool isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

bool isMakerAddress(const QUrl& address) {
    const QString makerHost = QUrl(ProgramSettings::webHost()).host();
    // User info disqualifies an address even on the maker's host; the host comparison ignores
    // case.
    return isWebAddress(address) && address.userInfo().isEmpty() &&
           address.host().compare(makerHost, Qt::CaseInsensitive) == 0;
}

} // namespace WebAddresses
