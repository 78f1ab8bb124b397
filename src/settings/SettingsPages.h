#pragma once

#include <functional>

class QWidget;
class Session;

// The settings window as other windows open it on one of its pages (the tab
// numbers 1 to 5 of its tab strip). Until the settings window registers, the
// links that lead there stay disabled.
namespace SettingsPages {

enum Tab { PublicSettings = 1, RememberedValues = 2, PropertyLists = 3, ProjectFields = 4, Regions = 5 };

// Shows the settings window modally over `owner`, on the session's connection, on
// that tab and returns when it closes.
using Opener = std::function<void(QWidget* owner, const Session& session, int tab)>;
void registerOpener(Opener opener);
bool available();
// Does nothing when no settings window is registered.
void open(QWidget* owner, const Session& session, int tab);

} // namespace SettingsPages
