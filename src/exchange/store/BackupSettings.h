#pragma once

#include <QString>
#include <optional>

class Database;

// The automatic-backup settings kept in the one publicSet row.
struct BackupSettings {
    bool opened = false;      // BackupOpend: automatic backup on
    bool showMessage = false; // BackUpMsg: a box after each automatic backup
    QString path;             // BackupPath: the folder, with a trailing separator
    QString fromDate;         // BackupFromDate: "YYYY-MM-DD", or "" when a backup is due
    QString times;            // BackupTimes: days between automatic backups

    bool operator==(const BackupSettings& other) const;
    bool operator!=(const BackupSettings& other) const { return !(*this == other); }
};

namespace BackupSettingsStore {

// Empty when the data file holds no publicSet row.
std::optional<BackupSettings> load(Database& db);
// False when there is no publicSet row to store them in. Throws AppError.
bool store(Database& db, const BackupSettings& settings);
// The user asked for no more boxes after automatic backups.
void stopSuccessMessage(Database& db);

// The operation-log text of a change of the settings.
QString changeText(const BackupSettings& settings);

} // namespace BackupSettingsStore
