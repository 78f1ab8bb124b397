#include "DrawWindows.h"

void registerDrawWindows() {}
