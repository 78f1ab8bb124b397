#include "HelpWindows.h"

void registerHelpWindows() {}
