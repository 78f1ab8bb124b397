#include "frmConfirmSupplier.h"
