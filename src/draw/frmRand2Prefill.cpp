#include "frmRand2.h"
