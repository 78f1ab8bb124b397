#pragma once

#include "Database.h"

#include <vector>

// The one place every write of the program passes: each commit that changed rows is
// held, inside its transaction, against the same bounds the gate takes a file within
// (DataFileBounds, DataFileValues), so that no store, however it writes, can commit a
// file its own restore would refuse.
namespace CommitBounds {

// Holds every commit of every connection of this process from now on. Called once
// at the start, before the data file is opened.
void holdEveryCommit();
// The check itself: throws the refusal (DataFileRoom::isRefusal), naming the first
// value, lot, list or table past its bound ("评标地点超过50个字，无法保存。").
void check(Database& db, const std::vector<Database::ChangedRows>& changed);

} // namespace CommitBounds
