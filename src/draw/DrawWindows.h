#pragma once

#include "DrawHost.h"

class frmConfirmSupplier;
class frmMain;
class frmRand2;

// Makes the main window open the draw window (a new draw) and the history
// after a saved new draw, and lets the supplier editor step through the result
// window's list. Call once before the main window is built.
void registerDrawWindows();

// What a draw window takes from the main window: its tree's classes and its list's look.
DrawHost drawHostOf(const frmMain& main);
// Lets the main window answer a draw window (View on a drawn supplier) and a
// confirmation window (View, Print, and its list read again after a save).
void connectToMainWindow(frmRand2& draw, frmMain& main);
void connectToMainWindow(frmConfirmSupplier& confirmation, frmMain& main);
