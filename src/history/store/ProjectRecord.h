#pragma once

#include <QString>
#include <optional>

class Database;

// One project's own data as the Project table holds it now. Commands on a
// project read it when they act, not from the list's cells, which the column
// chooser can hide or move and which may be out of date.
struct ProjectRecord {
    QString prjNo;
    QString name;
    QString address;
    QString pbTime; // evaluation time as stored; empty when not set
    QString userName;
    QString rndTime;
    bool archived = false;

    // The project of that number, or nothing when it is gone. Errors are thrown.
    static std::optional<ProjectRecord> read(Database& db, const QString& prjNo);
};
