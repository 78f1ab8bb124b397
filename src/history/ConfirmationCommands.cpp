#include "ConfirmationCommands.h"

void registerConfirmationCommands() {}
