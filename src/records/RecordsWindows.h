#pragma once

// Makes the main window open the supplier editor (view, add, modify) and the
// advanced supplier search. Call before the main window is built.
void registerRecordsWindows();
