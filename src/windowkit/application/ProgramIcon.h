#pragma once

#include <QIcon>

// The program's own icon, drawn by the build and carried inside the program in
// every size it is shown at: the windows' icon and the about box's picture.
QIcon programIcon();
