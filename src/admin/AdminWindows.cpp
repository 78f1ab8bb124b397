#include "AdminWindows.h"

#include "LogExport.h"
#include "LogWindows.h"
#include "UserWindows.h"

void registerAdminWindows() {
    registerUserWindows();
    registerLogWindows();
    registerLogExport();
}
