#include "SettingsWindows.h"

void registerSettingsWindows() {}
