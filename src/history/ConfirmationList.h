#pragma once

#include <QString>

class QProgressBar;
class frmConfirmSupplier;
struct ProjectRecord;

// Filling the confirmation window with a project's drawn suppliers in draw
// order, in the user's supplier columns, with its captions and the e-mail
// lists of its "Mail" button. Errors are thrown to the caller.
namespace ConfirmationList {

// Counts the rows read on `progressBar` when one is given. A drawn supplier
// removed from the register since is passed over.
void fill(frmConfirmSupplier* window, const ProjectRecord& project, QProgressBar* progressBar);

} // namespace ConfirmationList
