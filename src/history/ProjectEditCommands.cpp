#include "ProjectEditCommands.h"

void registerProjectEditCommands() {}
