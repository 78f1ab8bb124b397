#include "UserWindows.h"

void registerUserWindows() {}
