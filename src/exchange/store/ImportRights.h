#pragma once

#include <QString>

// Who may import suppliers: senior operators and super administrators. The
// main window disables the command below that; the wizard and the import
// routine check again, so that no other way in bypasses the rule.
namespace ImportRights {

// Whether a user of `userLevel` may import.
bool mayImport(int userLevel);
// What the import reports when the logged-in user may not import.
QString refusalText();

} // namespace ImportRights
