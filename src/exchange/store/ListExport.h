#pragma once

#include "ExportSource.h"

#include <QString>
#include <functional>
#include <memory>

class Database;

// One export of a list into its workbook: the template Support/MOD/<Action>.xltx,
// its worksheet <Action> filled row by row, saved as <Action>.xlsx in the
// private temp folder. Failures are thrown as AppError; nothing is saved then.
//
// The rows are read in parts, each in one read transaction that holds only the
// reading of the rows into memory, and written into the workbook with no lock
// held: another copy of the program saves at once while the workbook is written.
// A part is as large as the budget allows and ends after about 250 ms of reading
// (by the program's clock), so that another copy's save never waits long for it; a
// list within one part shows the file as it stood when the export began.
class ListExport {
public:
    struct Result {
        qint64 written = 0;
        qint64 total = 0;
        bool stopped = false;
        QString path;
        // The parts read, and how long the file was held for them in all.
        int parts = 0;
        double heldMs = 0;
    };
    // Called before every record with the rows written so far, and between batches
    // of the rows read; false stops the run. Called on the thread the export runs on.
    using Progress = std::function<bool(qint64 written, qint64 total)>;

    // How an export reads, chosen on the thread of the program's connection `db`:
    // through a connection of its own, opened now, on which the export may run on
    // any thread; or, inside a transaction of `db` (whose rows the export must show)
    // or when the file cannot be opened again (another file stands at the path), through
    // `db` itself, on its thread only.
    class Reading {
    public:
        explicit Reading(Database& db);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        bool usesProgramConnection() const { return m_own == nullptr; }
        Database& reader() { return m_own ? *m_own : m_db; }

    private:
        Database& m_db;
        std::unique_ptr<Database> m_own;
    };

    static bool isKnownAction(const QString& action);
    static QString templatePath(const QString& action);
    static QString outputPath(const QString& action);
    // The note written below the rows of a stopped export, and shown by the window.
    static QString stoppedText(qint64 written, qint64 total);

    // The bytes of rows one part may hold: what the process leaves of the whole
    // program's 400 MB now, less what the workbook's writing takes, at least a few MB.
    static qint64 heldBudget();

    static Result run(Database& db, const QString& action, const ExportSource& source,
                      const Progress& progress);
    // `heldBytes`: the budget of one part (heldBudget() when negative).
    static Result run(Reading& reading, const QString& action, const ExportSource& source,
                      const Progress& progress, qint64 heldBytes = -1);
};
