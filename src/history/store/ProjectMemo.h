#pragma once

#include <QString>
#include <optional>

class Database;

// A project's memo in the data file. Errors are thrown to the caller.
namespace ProjectMemo {

// The memo's limit in bytes of the Chinese code page (a Chinese character counts 2).
inline constexpr int kMaxBytes = 60000;
bool fits(const QString& text);

// The stored memo (empty when none), or nothing when the project is gone.
std::optional<QString> read(Database& db, const QString& prjNo);

// Stores the memo as given, a blank text as a single blank. False when the
// project is gone and nothing was stored.
bool store(Database& db, const QString& prjNo, const QString& text);

} // namespace ProjectMemo
