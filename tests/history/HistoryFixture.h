#pragma once

#include "AppState.h"
#include "Controls.h"
#include "DateTimeText.h"
#include "HistoryWindows.h"
#include "ListSteps.h"
#include "MainWindowFixture.h"
#include "RowListView.h"
#include "TestDataFile.h"
#include "UserSettings.h"
#include "frmHistory.h"

#include <QString>
#include <QStringList>

// A main window over the test register with projects added by the test, and
// the history window opened over it the way the main window opens it.
struct HistoryFixture {
    explicit HistoryFixture(int level = SuperAdministrator)
        : main(level) {}

    // Projects drawn one minute apart in the order added, so the last added is the newest.
    void addProject(const QString& prjNo, const QString& name, bool archived = false,
                    const QString& user = QStringLiteral("admin")) {
        ++m_added;
        main.data.db().execute(
            QStringLiteral("INSERT INTO Project (prjNo, Name, Confirm, Address, pbTime, userName, "
                           "rndTime) VALUES (?, ?, ?, '会议室', '2024-05-01 09:30:00', ?, ?)"),
            {prjNo, name, archived ? 1 : 0, user,
             dateTimeText(QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(60 * m_added))});
    }
    // In one transaction: a commit per row would cost a sync of the file each.
    void addProjects(int count, const QString& prefix = QStringLiteral("P")) {
        Transaction transaction(main.data.db());
        for (int i = 1; i <= count; ++i)
            addProject(prefix + QString::number(i), QStringLiteral("项目%1").arg(i));
        transaction.commit();
    }

    // Logs in as another user with the administrator's column layouts.
    static void becomeUser(const QString& name, int level) {
        TestDataFile::current().userName = name;
        TestDataFile::current().userLevel = level;
        TestDataFile::current().db().execute(
            QStringLiteral("INSERT INTO selCol (userName, TableName, FieldName, FieldMemo, Width, "
                           "Alignment, Display, Sort, DSort, DWidth, DDisplay) SELECT ?, TableName, "
                           "FieldName, FieldMemo, Width, Alignment, Display, Sort, DSort, DWidth, "
                           "DDisplay FROM selCol WHERE userName = 'admin'"),
            {name});
    }

    frmHistory* open() {
        main.window->openRegistered(frmMain::Window::History);
        return frmHistory::instance();
    }

    static RowListView* list(const frmHistory* window) { return control<RowListView>(window, "lstView"); }
    static QStringList listed(const frmHistory* window) { return ListSteps::columnTexts(list(window)); }

    MainWindowFixture main;

private:
    int m_added = 0;
};
