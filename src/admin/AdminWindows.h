#pragma once

// Makes the main window open the user accounts, the password change and the
// operation log. Call once before the main window is built.
void registerAdminWindows();
