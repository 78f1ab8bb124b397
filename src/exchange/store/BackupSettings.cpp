/*
 * Reads and writes the automatic-backup settings held in the publicSet row, and builds the
 * operation-log text for a change to them. load reads only the first row it gets and maps each
 * stored integer flag to a bool. store and stopSuccessMessage update without a WHERE clause, so
 * they reach every row of the table. Only the start date and the day count are trimmed on load;
 * the folder path is kept as stored.
 */
#include "BackupSettings.h"

#include "Database.h"

bool BackupSettings::operator==(const BackupSettings& other) const {
    return opened == other.opened && showMessage == other.showMessage && path == other.path &&
           fromDate == other.fromDate && times == other.times;
}

namespace BackupSettingsStore {

std::optional<BackupSettings> load(Database& db) {
    const RecordSet row = db.query(QStringLiteral(
        "SELECT BackupOpend, BackupFromDate, BackupPath, BackupTimes, BackUpMsg FROM publicSet LIMIT 1"));
    if (row.isEmpty())
        return std::nullopt;
    BackupSettings settings;
    // Any nonzero stored value counts as on, not only 1.
    settings.opened = row.integer(0, QStringLiteral("BackupOpend")) != 0;
    settings.showMessage = row.integer(0, QStringLiteral("BackUpMsg")) != 0;
    settings.path = row.text(0, QStringLiteral("BackupPath"));
    // Trimmed, so spaces around the stored date or day count do not reach comparisons or the log
    // text.
    settings.fromDate = row.text(0, QStringLiteral("BackupFromDate")).trimmed();
    settings.times = row.text(0, QStringLiteral("BackupTimes")).trimmed();
    return settings;
}

bool store(Database& db, const BackupSettings& settings) {
    // Every publicSet row takes these values; a changed-row count above zero is how a missing row
    // shows up as false.
    return db.execute(QStringLiteral("UPDATE publicSet SET BackupOpend = ?, BackUpMsg = ?, BackupPath = ?, "
                                     "BackupFromDate = ?, BackupTimes = ?"),
                      {int(settings.opened), int(settings.showMessage), settings.path, settings.fromDate,
                       settings.times}) > 0;
}

void stopSuccessMessage(Database& db) {
    db.execute(QStringLiteral("UPDATE publicSet SET BackUpMsg = 0"));
}

QString changeText(const BackupSettings& settings) {
    QString text = QStringLiteral("修改自动备份设置：");
    // When backup is off, the start date, interval, folder and message flag are left out of the
    // log text.
    if (!settings.opened)
        return text + QStringLiteral("关闭自动备份");
    text += QStringLiteral("启用自动备份，");
    // An empty start date, the state in which a backup is due, drops the 从…开始 part.
    if (!settings.fromDate.isEmpty())
        text += QStringLiteral("从") + settings.fromDate + QStringLiteral("开始，");
    text += QStringLiteral("每隔") + settings.times + QStringLiteral("天备份一次，保存在“") + settings.path +
            QStringLiteral("”");
    text +=
        settings.showMessage ? QStringLiteral("，备份后跳出对话框") : QStringLiteral("，备份后不跳出对话框");
    return text;
}

} // namespace BackupSettingsStore
