#pragma once

#include "frmAbout.h"

class frmMain;

// Registers the tip of the day, the about box and the calendar with the main window.
void registerHelpWindows();

// What the about box shows of this main window: its icon and its terms-of-use command.
frmAbout::MainWindowFace aboutFace(frmMain* main);

// The about box shows the face of `main` from now on, also where it is opened by a
// window that is not handed the main window (the draw and history lists). The
// program calls it for each main window it builds.
void showMainWindowInAbout(frmMain* main);
