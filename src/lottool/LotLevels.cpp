#include "LotLevels.h"

#include "AppState.h"

namespace LotLevels {

LotCommands drawCommands(int level, bool hasCurrent) {
    const bool changes = level > JuniorOperator;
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
