#pragma once

// Makes the main window open the history window. Call once before the main
// window is built.
void registerHistoryWindows();
