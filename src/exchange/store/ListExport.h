#pragma once

#include "ExportSource.h"

#include <QString>
#include <functional>

class Database;

// One export of a list into its workbook: the template Support/MOD/<Action>.xltx,
// its worksheet <Action> filled row by row, saved as <Action>.xlsx in the
// private temp folder. Failures are thrown as AppError; nothing is saved then.
class ListExport {
public:
    struct Result {
        qint64 written = 0;
        qint64 total = 0;
        bool stopped = false;
        QString path;
    };
    // Called before every record with the rows written so far; false stops the run.
    using Progress = std::function<bool(qint64 written, qint64 total)>;

    static bool isKnownAction(const QString& action);
    static QString templatePath(const QString& action);
    static QString outputPath(const QString& action);
    // The note written below the rows of a stopped export, and shown by the window.
    static QString stoppedText(qint64 written, qint64 total);

    static Result run(Database& db, const QString& action, const ExportSource& source,
                      const Progress& progress);
};
