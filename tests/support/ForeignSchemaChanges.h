#pragma once

#include <QList>
#include <QString>

// Changes that give a copy of a data file a schema other than the program's, each with
// the text that names what it added.
struct ForeignSchemaChange {
    const char* row;
    QString sql;
    QString named;
};

inline QList<ForeignSchemaChange> foreignSchemaChanges() {
    return {
        {"a trigger", QStringLiteral("CREATE TRIGGER quiet AFTER INSERT ON Log BEGIN DELETE FROM Log; END;"),
         QStringLiteral("有触发器 quiet")},
        {"a view", QStringLiteral("CREATE VIEW everyone AS SELECT Name FROM Users;"),
         QStringLiteral("有视图 everyone")},
        {"a table", QStringLiteral("CREATE TABLE Notes (ID INTEGER);"), QStringLiteral("有数据表 Notes")}};
}
