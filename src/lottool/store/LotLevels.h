#pragma once

// Which commands of the lot-drawing windows a user's level allows, given
// whether a row is current. Junior operators look and draw; they change
// nothing. Only a super administrator removes history.
struct LotCommands {
    bool add = false;
    bool edit = false;
    bool remove = false;
    bool open = false; // open a draw, or start the rolling draw
};

namespace LotLevels {

LotCommands drawCommands(int level, bool hasCurrent);
LotCommands valueCommands(int level, bool hasCurrent);
bool mayRemoveHistory(int level, bool hasRows);
// Adding, changing and removing draws and values; their handlers check it too.
bool mayChange(int level);
bool mayChangeMemoryMode(int level);

} // namespace LotLevels
