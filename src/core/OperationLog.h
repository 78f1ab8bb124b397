#pragma once

#include <QString>

// Log types of the operation log.
enum LogType { LogMessage = 1, LogWarning = 2, LogError = 3 };

// Appends one entry to the operation log under the current user. A blank text
// writes nothing. Never fails its caller: a log that cannot be written is passed over.
void writeLog(const QString& text, int type);
