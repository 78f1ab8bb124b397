#pragma once

#include <QList>
#include <QString>

class Database;

// The projects a supplier was drawn for, as the editor's projects tab lists them.
namespace SupplierProjects {

struct Project {
    QString prjNo;
    QString name;
    bool archived = false; // Project.Confirm
    QString address;
    QString pbTime; // stored text, empty for none
    QString userName;
    QString rndTime; // stored text
};

// Every project with at least one draw of the supplier, each once, the most recent draw first.
QList<Project> ofSupplier(Database& db, qint64 supplierId);

} // namespace SupplierProjects
