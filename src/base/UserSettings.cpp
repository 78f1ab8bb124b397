/*
 * Builds a UserSettings from row 0 of a Users query. Each integer column is narrowed to its
 * member's width, and each flag reads as true when nonzero.
 */
#include "UserSettings.h"

#include "RecordSet.h"

UserSettings UserSettings::fromRow(const RecordSet& row) {
    // Only row 0 is read, as an integer, for every column named below.
    auto number = [&row](const char* column) { return row.integer(0, QString::fromLatin1(column)); };
    UserSettings s;
    // Any nonzero value reads as true, e.g. a stored -1 as well as 1.
    s.showLogSearch = number("showLogSearch") != 0;
    s.perPageLog = qint32(number("perPageLog"));
    s.showMainSearch = number("showMainSearch") != 0;
    s.perPageMain = qint32(number("perPageMain"));
    s.showHistorySearch = number("showHistorySearch") != 0;
    s.perPageHistory = qint32(number("perPageHistory"));
    // The cast keeps only the low bits, so a stored value outside the member's range wraps rather
    // than failing.
    s.menuStyle = qint16(number("menuStyle"));
    s.showDaily = number("showDaily") != 0;
    s.showBack = number("showBack") != 0;
    s.backPicture = qint16(number("backPicture"));
    s.hisDblClick = qint16(number("hisDblClick"));
    // Only `perPageMain` gets a fallback; a stored 0 in `perPageLog` or `perPageHistory` is kept
    // as read.
    if (s.perPageMain == 0)
        s.perPageMain = 20;
    s.HistoryLeft = qint32(number("HistoryLeft"));
    s.HistoryTop = qint32(number("HistoryTop"));
    s.HistoryHeight = qint32(number("HistoryHeight"));
    s.HistoryWidth = qint32(number("HistoryWidth"));
    s.HistoryWS = qint16(number("HistoryWS"));
    s.ConfirmLeft = qint32(number("ConfirmLeft"));
    s.ConfirmTop = qint32(number("ConfirmTop"));
    s.ConfirmHeight = qint32(number("ConfirmHeight"));
    s.ConfirmWidth = qint32(number("ConfirmWidth"));
    s.ConfirmWS = qint16(number("ConfirmWS"));
    s.LogLeft = qint32(number("LogLeft"));
    s.LogTop = qint32(number("LogTop"));
    s.LogHeight = qint32(number("LogHeight"));
    s.LogWidth = qint32(number("LogWidth"));
    s.LogWS = qint16(number("LogWS"));
    return s;
}
