/*
 * Test helpers for saving a draw, all working on the database that TestDataFile::current()
 * returns. They provide a fixed timestamp, a row count, the suppliers stored for one project, the
 * newest log event and a seed of two projects. addStoredProject writes the rows that count and
 * drawnSuppliers later read back.
 */
#pragma once

#include "AppState.h"
#include "Database.h"
#include "TestDataFile.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The saved projects a test of saving a draw starts from and reads back.
namespace SavedProjects {

inline const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 30, 15));

// The table name is joined into the SQL text rather than bound, so it must be a bare table name.
// The result is read back through the alias n.
inline qint64 count(const QString& table) {
    return TestDataFile::current()
        .db()
        .query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)
        .integer(0, QStringLiteral("n"));
}

// Rows come in P_S ID order, so the list follows the order the rows were stored in, not the
// supplier IDs. A project with no rows gives an empty list.
inline QList<qint64> drawnSuppliers(const QString& project) {
    const RecordSet rows = TestDataFile::current().db().query(
        QStringLiteral("SELECT Supplier FROM P_S WHERE Project = ? ORDER BY ID"), {project});
    QList<qint64> ids;
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        ids << rows.integer(row, QStringLiteral("Supplier"));
    return ids;
}

inline QString lastLog() {
    const RecordSet rows = TestDataFile::current().db().query(
        QStringLiteral("SELECT Event, theType FROM Log ORDER BY ID DESC LIMIT 1"));
    // An empty Log table gives a null QString rather than a read of a row that is not there.
    return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("Event"));
}

// Project P-1 drawn earlier: two draws, three suppliers.
inline void addStoredProject() {
    // Only P-1 gets P_S rows: suppliers 4, 2 and 1, the first two under condition 71 and the last
    // under 72. P-2 exists only as a project row.
    TestDataFile::current().db().executeScript(QStringLiteral(
        "INSERT INTO Project (prjNo, Name, Address, pbTime, rndTime, userName, P_Field1) VALUES "
        "('P-1', '旧项目', '二楼', '2024-01-02 10:00:00', '2024-01-01 08:00:00', 'lisi', '旧值');"
        "INSERT INTO Project (prjNo, Name, rndTime) VALUES ('P-2', '另一个项目', '2024-01-05 08:00:00');"
        "INSERT INTO rndCondition (ID, SQL, TXT) VALUES (71, 'q1', 't1'), (72, 'q2', 't2');"
        "INSERT INTO P_S (Project, Supplier, rndCondition) VALUES ('P-1', 4, 71), ('P-1', 2, 71), ('P-1', 1, "
        "72);"));
}

} // namespace SavedProjects
