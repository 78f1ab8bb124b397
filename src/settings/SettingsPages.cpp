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

void open(QWidget* owner, int tab) {
    if (registered())
        registered()(owner, tab);
}

} // namespace SettingsPages
