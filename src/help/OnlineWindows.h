#pragma once

// Registers the feedback and announcements pages and the update check with the main window.
void registerOnlineWindows();
