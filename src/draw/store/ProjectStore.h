#pragma once

#include "DrawConditions.h"
#include "DrawMode.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Database;

// Stores a draw as a project: the Project row, the draw's conditions and its
// drawn suppliers, all in one transaction. Knows no windows, so that the
// saving rules can be checked on a data file alone.
class ProjectStore {
public:
    // What the result window hands over, already cleaned.
    struct Draft {
        DrawMode mode = DrawMode::New;
        QString number;    // trimmed and upper-cased
        QString oldNumber; // modes 1 and 2: the project's number as the window was opened with it
        QString title;
        QString place; // stored as it stands (a single blank for no place)
        std::optional<QDateTime> evaluationTime;
        std::array<QString, 12> fields; // trimmed and cut to 50 characters when stored
        DrawConditions conditions;      // the draw's conditions as chosen (new and supplementary draws)
        QList<qint64> suppliers;        // supplier IDs in draw order (new and supplementary draws)
    };

    // An archived project takes no further change: neither an edit nor more suppliers.
    // A draw whose suppliers changed since they were drawn must be drawn again.
    enum class Outcome { Saved, DuplicateNumber, ProjectGone, ProjectArchived, SuppliersChanged };

    // Why a drawn supplier can no longer be stored with the project.
    enum class SupplierProblem { Removed, Paused, AlreadyInProject };
    struct SupplierIssue {
        qint64 id = 0;
        SupplierProblem problem = SupplierProblem::Removed;
    };

    static constexpr int kFieldLength = 50;

    // Nothing is stored unless the outcome is Saved; the operation log entry is
    // stored with the project, in the same transaction. Every drawn supplier is
    // checked in that transaction: it still exists, is not paused and (in a
    // supplementary draw) is not in the project yet; otherwise the outcome is
    // SuppliersChanged and `issues` lists them. Throws AppError when the data
    // file fails, or (a refusal, DataFileRoom) when the conditions' texts pass what
    // the data file takes; the transaction is rolled back first.
    static Outcome save(Database& db, const Draft& draft, const QDateTime& now, const QString& userName,
                        QList<SupplierIssue>* issues = nullptr);

    // The operation log's text for the saved draft.
    static QString logText(const Draft& draft);

    // Whether the next result window opens with the project details shown;
    // closed when the data file holds no settings row.
    static bool showDetail(Database& db);
    static void storeShowDetail(Database& db, bool open);

private:
    static bool numberTaken(Database& db, const Draft& draft);
    static void insertProject(Database& db, const Draft& draft, const QDateTime& now,
                              const QString& userName);
    static Outcome updateProject(Database& db, const Draft& draft);
    static QList<SupplierIssue> supplierIssues(Database& db, const Draft& draft);
    static void insertDrawnSuppliers(Database& db, const Draft& draft, const QDateTime& now,
                                     const QString& conditionQuery, const QString& conditionText);
};
