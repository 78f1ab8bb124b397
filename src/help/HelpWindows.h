#pragma once

// Registers the tip of the day, the about box and the calendar with the main window.
void registerHelpWindows();
