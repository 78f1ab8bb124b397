/*
 * Defines the folder paths and system text that AppState.h declares.
 */
#include "AppState.h"

QString appPath;
QString tempPath;
QString winPath;
QString sysInfo;
