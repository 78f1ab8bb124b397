#pragma once

class QApplication;

// What the application needs before its first window: names, the program's
// icon, the Chinese texts of Qt's own buttons, the icon theme, and an end only
// on request.
void setUpApplication(QApplication& app);
