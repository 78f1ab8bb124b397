#include "AdminWindows.h"

#include "LogWindows.h"
#include "UserWindows.h"

void registerAdminWindows() {
    registerUserWindows();
    registerLogWindows();
}
