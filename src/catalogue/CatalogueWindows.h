#pragma once

// Makes the main window print a supplier's sheet and open the statistics and
// the e-mail address list. Call once before the main window is built.
void registerCatalogueWindows();
