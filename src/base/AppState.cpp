#include "AppState.h"

std::unique_ptr<Database> dbConn = std::make_unique<Database>();
QString appPath;
QString tempPath;
QString winPath;
QString currUserName;
int currUserLevel = 0;
qint64 currLoginCount = 0;
QDateTime lastLoginTime;
QString sysInfo;
