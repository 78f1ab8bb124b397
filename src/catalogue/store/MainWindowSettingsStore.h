#pragma once

#include "UserSettings.h"

#include <QString>
#include <functional>
#include <optional>

class Database;

// What the main window reads at its load and writes back at its close: the
// program's caption and the user's view settings in the Users row.
namespace MainWindowSettingsStore {

// The caption the office gave the program; none when publicSet has no row.
std::optional<QString> caption(Database& db);

// The user's settings as the main window loads them.
struct StoredView {
    UserSettings settings;
    qint64 show = 0;            // the list's view mode as stored
    bool hotOff = false;        // Hot is 0
    bool gridLinesOff = false;  // GridLines is 0
    std::optional<double> left; // the splitter's place in twips, when stored
};
// None when the user has no row.
std::optional<StoredView> view(Database& db, const QString& userName);

// The values the main window writes back beside `settings`.
struct ViewToStore {
    bool gridLines = false;
    bool hot = false;
    double left = 0;
    int show = -1; // -1 keeps the stored view mode
};
// Writes the user's settings, then runs `alsoStore` (the list's columns) in the
// same transaction: all of it is stored or none.
void store(Database& db, const QString& userName, const UserSettings& settings, const ViewToStore& view,
           const std::function<void()>& alsoStore);

} // namespace MainWindowSettingsStore
