#pragma once

#include <QtGlobal>
#include <string_view>
#include <vector>

// Which texts of a block contain a word, found in one pass over the block. The
// block holds its texts back to back, each ended by a zero byte; the word holds
// no zero byte, so a hit never spans two texts. Bit n of `found` (n % 64 of word
// n / 64) is set for the n-th text that contains the word; `found` must hold a
// bit for every text and is only ever set, never cleared.
void markTextsContaining(std::string_view block, std::string_view word, std::vector<quint64>& found);
