#include "ReportCommands.h"

void registerReportCommands() {}
