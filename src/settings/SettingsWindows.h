#pragma once

// Makes the main window open the settings window, and the other windows open
// it on one of its pages. Call once before the main window is built.
void registerSettingsWindows();
