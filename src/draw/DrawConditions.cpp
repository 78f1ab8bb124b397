#include "DrawConditions.h"
