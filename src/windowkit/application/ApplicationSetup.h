#pragma once

class QApplication;

// What the application needs before its first window: names, the program's
// icon, the Chinese texts of Qt's own buttons, the icon theme, and an end only
// on request.
void setUpApplication(QApplication& app);
// A log entry that cannot be written is shown once as a warning, over whatever window
// is open, once the event loop gets to it (the writer may be another thread, or in
// the middle of its work).
void warnOfUnwrittenLog();
