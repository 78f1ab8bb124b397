#pragma once

#include "DrawHost.h"

#include <functional>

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

// What a window that opens draw windows on the main window's behalf (the
// history) is handed by its opener: the host, and how to let the main window
// answer each draw window it opens. Empty links leave the draw windows unanswered.
struct DrawWindowLinks {
    DrawHost host;
    std::function<void(frmRand2&)> linkDraw;
    std::function<void(frmConfirmSupplier&)> linkConfirmation;
};
DrawWindowLinks drawWindowLinksOf(frmMain& main);
