#pragma once

// Registers the user accounts window and the password change with the main window.
void registerUserWindows();
