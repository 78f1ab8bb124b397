/*
 * Registers with frmMain the handlers that print a supplier's sheet, open the statistics and list
 * e-mail addresses, each working on the main window's session.
 */
#include "CatalogueWindows.h"

#include "EmailAddressList.h"
#include "SupplierPrintSheet.h"
#include "frmMain.h"
#include "frmStat.h"

void registerCatalogueWindows() {
    // The list kind passed with the command is ignored; only the supplier's id reaches the print
    // sheet.
    frmMain::registerSupplierAction(frmMain::SupplierCommand::Print,
                                    [](frmMain* main, qint64 id, SteppedList::Kind) {
                                        SupplierPrintSheet::printSupplier(main->session(), id);
                                    });
    frmMain::registerWindow(frmMain::Window::Stat,
                            [](frmMain* main) { frmStat::showStatistics(main, main->session()); });
    // Every row of the list's current query, not only the page shown.
    frmMain::registerWindow(frmMain::Window::EmailAddress, [](frmMain* main) {
        EmailAddressList::showForQuery(main->session(), main, main->progressBar(), main->outSQL);
    });
}
