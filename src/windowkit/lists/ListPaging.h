#pragma once

#include <QtGlobal>
#include <optional>

// The page commands the list windows share: previous (0), next (1), first (3),
// last (4) and the page-number prompt (6), with its help topic. The page to
// show, or none when the command leads nowhere or the prompt is cancelled or
// holds nothing usable.
std::optional<qint64> pageCommandTarget(int index, qint64 currPage, qint64 pageCount, int helpTopic);
