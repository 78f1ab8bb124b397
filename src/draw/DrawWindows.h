#pragma once

// Makes the main window open the draw window (a new draw) and the history
// after a saved new draw, and lets the supplier editor step through the result
// window's list. Call once before the main window is built.
void registerDrawWindows();
