#include "ProjectStore.h"
