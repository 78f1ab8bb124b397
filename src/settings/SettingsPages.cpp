#include "SettingsPages.h"

namespace SettingsPages {

namespace {

Opener& registered() {
    static Opener opener;
    return opener;
}

} // namespace

void registerOpener(Opener opener) {
    registered() = std::move(opener);
}

bool available() {
    return bool(registered());
}

void open(QWidget* owner, const Session& session, int tab) {
    if (registered())
        registered()(owner, session, tab);
}

} // namespace SettingsPages
