/*
 * Reads the caption from a publicSet row and the user's row from Users, then writes the user's
 * settings back. view() turns Hot and GridLines into off flags and leaves left empty for a Null
 * Left. store() writes every setting in one UPDATE, changes Show only when asked, and runs the
 * caller's extra writes before the single commit.
 */
#include "MainWindowSettingsStore.h"

#include "Database.h"

namespace MainWindowSettingsStore {

std::optional<QString> caption(Database& db) {
    // LIMIT 1 without ORDER BY takes whichever row the query returns first.
    const RecordSet settings = db.query(QStringLiteral("SELECT Caption FROM publicSet LIMIT 1"));
    if (settings.isEmpty())
        return std::nullopt;
    return settings.text(0, QStringLiteral("Caption"));
}

std::optional<StoredView> view(Database& db, const QString& userName) {
    const RecordSet user = db.query(QStringLiteral("SELECT * FROM Users WHERE Name = ? LIMIT 1"), {userName});
    if (user.isEmpty())
        return std::nullopt;
    StoredView stored;
    stored.settings = UserSettings::fromRow(user);
    stored.show = user.integer(0, QStringLiteral("Show"));
    // Any nonzero Hot counts as on; only 0 sets the off flag.
    stored.hotOff = user.integer(0, QStringLiteral("Hot")) == 0;
    stored.gridLinesOff = user.integer(0, QStringLiteral("GridLines")) == 0;
    // A Null Left leaves left empty rather than reading as 0.
    if (!user.isNull(0, QStringLiteral("Left")))
        stored.left = user.value(0, QStringLiteral("Left")).toDouble();
    return stored;
}

void store(Database& db, const QString& userName, const UserSettings& s, const ViewToStore& view,
           const std::function<void()>& alsoStore) {
    Transaction transaction(db);
    // Left is quoted because LEFT is an SQL keyword. The values follow the column order exactly,
    // with userName last for the WHERE.
    db.execute(
        QStringLiteral(
            "UPDATE Users SET GridLines = ?, Hot = ?, showLogSearch = ?, perPageLog = ?, showMainSearch = ?, "
            "perPageMain = ?, showHistorySearch = ?, perPageHistory = ?, menuStyle = ?, showBack = ?, "
            "hisDblClick = ?, backPicture = ?, \"Left\" = ?, HistoryLeft = ?, HistoryTop = ?, "
            "HistoryHeight = ?, HistoryWidth = ?, HistoryWS = ?, ConfirmLeft = ?, ConfirmTop = ?, "
            "ConfirmHeight = ?, ConfirmWidth = ?, ConfirmWS = ?, LogLeft = ?, LogTop = ?, LogHeight = ?, "
            "LogWidth = ?, LogWS = ? WHERE Name = ?"),
        {view.gridLines,   view.hot,       s.showLogSearch,     s.perPageLog,
         s.showMainSearch, s.perPageMain,  s.showHistorySearch, s.perPageHistory,
         s.menuStyle,      s.showBack,     s.hisDblClick,       s.backPicture,
         view.left,        s.HistoryLeft,  s.HistoryTop,        s.HistoryHeight,
         s.HistoryWidth,   s.HistoryWS,    s.ConfirmLeft,       s.ConfirmTop,
         s.ConfirmHeight,  s.ConfirmWidth, s.ConfirmWS,         s.LogLeft,
         s.LogTop,         s.LogHeight,    s.LogWidth,          s.LogWS,
         userName});
    // A negative show, such as the default -1, skips this statement and leaves the stored mode as
    // it was.
    if (view.show >= 0)
        db.execute(QStringLiteral("UPDATE Users SET Show = ? WHERE Name = ?"), {view.show, userName});
    alsoStore();
    transaction.commit();
}

} // namespace MainWindowSettingsStore
