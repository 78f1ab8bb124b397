#include "LotToolWindows.h"

void registerLotToolWindows() {}
