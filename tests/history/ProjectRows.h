#pragma once

#include "AppState.h"
#include "Database.h"
#include "TestDataFile.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Projects written straight into the test's data file.
namespace ProjectRows {

// `fields` as "<n>=<value>" for the column P_Field<n>.
inline void addProject(const QString& prjNo, const QString& name, bool archived, const QString& address,
                       const QVariant& pbTime, const QString& user, const QString& rndTime,
                       const QStringList& fields = {}, const QString& memo = QString()) {
    TestDataFile::current().db().execute(
        QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, "
                       "rndTime, Memo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {prjNo, name, archived ? 1 : 0, address, pbTime, user, rndTime, memo});
    for (const QString& field : fields) {
        const qsizetype equals = field.indexOf(u'=');
        // The column name is fixed by the test: P_Field<n>.
        TestDataFile::current().db().execute(
            QStringLiteral("UPDATE Project SET P_Field%1 = ? WHERE prjNo = ?")
                .arg(field.left(equals).toInt()),
            {field.mid(equals + 1), prjNo});
    }
}

// Three projects for the search: open ZB-001 (li), archived ZB-002 (lisi), open CG-003 without time.
inline void addSearchProjects() {
    addProject("ZB-001", "办公楼维修", false, "会议室一", "2024-03-10 09:00:00", "li", "2024-03-01 10:00:00",
               {"1=公开招标", "3=50%预付"}, "已通知");
    addProject("ZB-002", "电脑采购", true, "评标室", "2024-03-10 23:30:00", "lisi", "2024-03-05 16:30:00",
               {"1=询价", "3=5_0"});
    addProject("CG-003", "道路照明", false, " ", QVariant(), "admin", "2024-04-01 08:00:00", {"12=公开招标"});
}

} // namespace ProjectRows
