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

} // namespace EngineError
