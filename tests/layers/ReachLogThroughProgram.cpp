// Built by the layer check as a window library's source would be: it writes a log
// entry on the program's global connection, declared here as a window could
// declare it. Linked as the window libraries are, without the program's state,
// the link must fail.
#include "OperationLog.h"

#include <memory>

class Database;
extern std::unique_ptr<Database> dbConn;
extern QString currUserName;

void logOnTheProgramsConnection() {
    writeLog(*dbConn, currUserName, QStringLiteral("probe"), LogMessage);
}
