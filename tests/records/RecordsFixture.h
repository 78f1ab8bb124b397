#pragma once

#include "Controls.h"
#include "ListView.h"
#include "MainWindowFixture.h"
#include "RecordsWindows.h"
#include "SupplierListView.h"
#include "TestDataFile.h"
#include "frmInfo.h"
#include "frmMainSearch.h"

#include <QtTest>

// The main window of MainWindowFixture with the supplier editor and the
// advanced search registered; "print" only records the supplier it was asked for.
struct RecordsFixture : MainWindowFixture {
    explicit RecordsFixture(int level = SuperAdministrator)
        : MainWindowFixture(level) {}
    ~RecordsFixture() {
        delete frmInfo::instance();
        delete frmMainSearch::instance();
    }

    static QList<qint64>& printed() {
        static QList<qint64> ids;
        return ids;
    }
    // Before the first main window is built, so that its menu offers the windows.
    static void registerWindows() {
        registerAllWindows();
        registerRecordsWindows();
        frmMain::registerSupplierAction(frmMain::SupplierCommand::Print,
                                        [](frmMain*, qint64 id, SteppedList::Kind) { printed() << id; });
    }

    void selectRow(int row) {
        QAbstractItemView* list = control<SupplierListView>(window, QStringLiteral("lstView"));
        list->clearSelection();
        list->setCurrentIndex(list->model()->index(row - 1, 0));
        window->currItem = row;
    }
    // The editor as the main window opens it, after its remembered-value timer.
    frmInfo* openEditor(int command, int row = 0) {
        if (row > 0)
            selectRow(row);
        window->m_Supplier_Click(command);
        frmInfo* editor = frmInfo::instance();
        if (editor && !QTest::qWaitFor([editor] { return !editor->tmrRead.isActive(); }, 2000))
            qWarning("the editor's timer did not run");
        return editor;
    }
    frmInfo* openAdd() { return openEditor(2); }
    frmInfo* openModify(int row) { return openEditor(3, row); }
    frmInfo* openView(int row) { return openEditor(0, row); }

    static RecordSet supplier(qint64 id) {
        return TestDataFile::current().db().query(QStringLiteral("SELECT * FROM Supplier WHERE ID = ?"),
                                                  {id});
    }
};
