#pragma once

#include <QString>
#include <vector>

class Database;

// Storing which of a project's drawn suppliers confirmed, all rows in one
// transaction. The project is checked inside it: an archived project keeps
// its ticks. Errors are thrown after the rollback.
namespace ConfirmationStore {

struct Tick {
    qint64 drawnRowId = 0; // P_S.ID
    bool confirmed = false;
};

enum class Outcome { Saved, Archived, ProjectGone };

Outcome store(Database& db, const QString& prjNo, const std::vector<Tick>& ticks);

} // namespace ConfirmationStore
