// Built by the layer check as a window library's source would be: it asks the
// program's session for its memory copy, declared here as a window could declare
// it. Linked as the window libraries are, without the program's state, the link
// must fail.
#include "Session.h"
#include "SupplierSearchIndex.h"

Session programSession();

void prepareTheProgramsCopy() {
    programSession().copy<SupplierSearchIndex>().prepare();
}
