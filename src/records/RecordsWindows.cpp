#include "RecordsWindows.h"

#include "frmInfo.h"
#include "frmMain.h"
#include "frmMainSearch.h"

namespace {

// The main window's view command still names the list window it was given by its
// object name; the editor takes the list's kind.
SteppedList::Kind steppedListOf(const QString& windowName) {
    if (windowName == u"frmMain")
        return SteppedList::Kind::MainList;
    if (windowName == u"frmResult")
        return SteppedList::Kind::DrawResult;
    if (windowName == u"frmConfirmSupplier")
        return SteppedList::Kind::SupplierConfirmation;
    return SteppedList::Kind::None;
}

} // namespace

void registerRecordsWindows() {
    frmMain::registerSupplierAction(frmMain::SupplierCommand::View,
                                    [](frmMain* main, qint64 id, const QString& windowName) {
                                        frmInfo::viewSupplier(*main, id, steppedListOf(windowName));
                                    });
    frmMain::registerSupplierAction(frmMain::SupplierCommand::Add,
                                    [](frmMain* main, qint64, const QString&) { frmInfo::addNew(*main); });
    frmMain::registerSupplierAction(
        frmMain::SupplierCommand::Modify,
        [](frmMain* main, qint64 id, const QString&) { frmInfo::modify(*main, id); });
    frmMain::registerWindow(frmMain::Window::MainSearch,
                            [](frmMain* main) { frmMainSearch::showSearch(main); });
}
