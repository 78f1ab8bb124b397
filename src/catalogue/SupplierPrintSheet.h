#pragma once

#include <QtGlobal>

class Database;
class Session;

// The supplier print sheet: one supplier's whole record written into the
// worksheet "supplier" of the template Support/MOD/supplierInfo.xltx, saved as
// supplierInfo.xlsx in the temp folder and handed to the desktop's spreadsheet
// program, ready to print.
namespace SupplierPrintSheet {

// The main window's printSupplier: shows its own messages and reports its
// errors ("主窗体--打印供应商信息"); nothing is thrown.
void printSupplier(const Session& session, qint64 supplierID);

} // namespace SupplierPrintSheet
