#include "ProgramState.h"

#include "ConnectionCopies.h"

std::unique_ptr<Database> dbConn = std::make_unique<Database>();
QString currUserName;
int currUserLevel = 0;
qint64 currLoginCount = 0;
QDateTime lastLoginTime;
UserSettings userSettings;

Session programSession() {
    // Made at the first need and kept to the program's end, as the connection's slot is.
    static ConnectionCopies copies(dbConn);
    return Session(dbConn, currUserName, currUserLevel, currLoginCount, lastLoginTime, userSettings,
                   copies.handles());
}
