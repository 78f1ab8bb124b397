#include "HistoryWindows.h"

void registerHistoryWindows() {}
