#include "DrawPick.h"
