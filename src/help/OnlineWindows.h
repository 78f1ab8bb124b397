#pragma once

// Registers the feedback and announcements pages and the update check with the
// main window. The pages open through WebPageOpener, whose browser windows the
// program installs.
void registerOnlineWindows();
