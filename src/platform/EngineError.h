#pragma once

#include <QString>

class AppError;

// The engine's errors as the database layer raises them: an AppError naming the engine
// as its source, its number the engine's result code negated.
namespace EngineError {

// The source every error of the engine names.
QString source();
// Whether `error` is the engine's report of a damaged file: a malformed page, or one
// that is not a page of a database.
bool reportsDamage(const AppError& error);
// Whether `error` is any answer of the engine that says the file is not a sound database:
// the damage above, a schema or a row the engine cannot take (SQLITE_ERROR is what a
// damaged schema gives, as a statement of the program's own, whose text is fixed, gives
// nothing else), a constraint the stored rows break, a mismatched type or size. The
// disk's and the lock's answers (I/O, full, busy, stopped) are not the file's fault.
bool findsFileUnsound(const AppError& error);
// Whether `error` is the engine's answer that the file's first page reads as no database
// (with an encrypted file: a damaged first page, or another key).
bool readsNoDatabase(const AppError& error);

} // namespace EngineError
