#pragma once

#include <QString>

// Remembers one used value in the list `key` of the table Basic: renews a value
// already there (letter case ignored), otherwise adds it, first dropping the
// value at position `capacity` (most recent first) when the list is full.
// Never fails its caller.
void saveRecentValue(const QString& key, const QString& value, int capacity);
