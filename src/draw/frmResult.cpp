#include "frmResult.h"
