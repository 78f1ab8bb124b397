#pragma once

#include <QString>

class RecordSet;

// The current user's view settings and window geometry, one member per Users
// column of the same name. The main window loads them and writes them back at
// its close; the history, confirmation and log windows read and change their own.
struct UserSettings {
    bool showLogSearch = true;
    qint32 perPageLog = 30;
    bool showMainSearch = true;
    qint32 perPageMain = 20;
    bool showHistorySearch = true;
    qint32 perPageHistory = 30;
    qint32 HistoryLeft = 0, HistoryTop = 0, HistoryHeight = 8000, HistoryWidth = 12000;
    qint16 HistoryWS = 0;
    qint32 ConfirmLeft = 0, ConfirmTop = 0, ConfirmHeight = 7500, ConfirmWidth = 14000;
    qint16 ConfirmWS = 0;
    qint32 LogLeft = 0, LogTop = 0, LogHeight = 8000, LogWidth = 12000;
    qint16 LogWS = 0;
    qint16 menuStyle = 0;
    bool showDaily = true;
    bool showBack = false;
    qint16 hisDblClick = 0;
    qint16 backPicture = 0;

    // From the user's Users row; a stored perPageMain of 0 reads as 20.
    static UserSettings fromRow(const RecordSet& row);
};
