#include "frmConfirmSupplierCondition.h"
