#include "ImportWindows.h"

void registerImportWindows() {}
