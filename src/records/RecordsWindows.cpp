#include "RecordsWindows.h"

#include "frmInfo.h"
#include "frmMain.h"
#include "frmMainSearch.h"

void registerRecordsWindows() {
    frmMain::registerSupplierAction(
        frmMain::SupplierCommand::View,
        [](frmMain* main, qint64 id, SteppedList::Kind from) { frmInfo::viewSupplier(*main, id, from); });
    frmMain::registerSupplierAction(frmMain::SupplierCommand::Add,
                                    [](frmMain* main, qint64, SteppedList::Kind) { frmInfo::addNew(*main); });
    frmMain::registerSupplierAction(
        frmMain::SupplierCommand::Modify,
        [](frmMain* main, qint64 id, SteppedList::Kind) { frmInfo::modify(*main, id); });
    frmMain::registerWindow(frmMain::Window::MainSearch,
                            [](frmMain* main) { frmMainSearch::showSearch(main); });
}
