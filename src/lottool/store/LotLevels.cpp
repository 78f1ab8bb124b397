/*
 * Turns a user level into the commands it allows; the value windows use the draw windows' rules
 * unchanged.
 */
#include "LotLevels.h"

#include "AppState.h"

namespace LotLevels {

bool mayChange(int level) {
    return level > JuniorOperator;
}

LotCommands drawCommands(int level, bool hasCurrent) {
    const bool changes = mayChange(level);
    // Opening needs only a current row, so every level may draw.
    return {changes, changes && hasCurrent, changes && hasCurrent, hasCurrent};
}

LotCommands valueCommands(int level, bool hasCurrent) {
    return drawCommands(level, hasCurrent);
}

bool mayRemoveHistory(int level, bool hasRows) {
    return hasRows && level >= SuperAdministrator;
}

bool mayChangeMemoryMode(int level) {
    return level > JuniorOperator;
}

} // namespace LotLevels
