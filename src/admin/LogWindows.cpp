#include "LogWindows.h"

void registerLogWindows() {}
