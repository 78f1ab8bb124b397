#pragma once

// Makes the main window open the lot-drawing tool. Call once before the main
// window is built.
void registerLotToolWindows();
