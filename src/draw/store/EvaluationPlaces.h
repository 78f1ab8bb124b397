#pragma once

#include <QDateTime>
#include <QStringList>

class Database;

// The remembered places of evaluation (key "Address" of Basic) as the result
// window proposes them: names as stored, the most recently used first.
namespace EvaluationPlaces {

QStringList names(Database& db);
// The chosen place becomes the most recently used one.
void markUsed(Database& db, const QString& name, const QDateTime& now);

} // namespace EvaluationPlaces
