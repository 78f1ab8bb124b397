#pragma once

#include <QString>

// The operating system as one text for the system information: the
// distribution's name and version, then " [版本: " and the kernel version and
// "]"; "未知" when neither can be read.
QString getWinVer();
// The same from given parts, for testing.
QString winVerText(const QString& distribution, const QString& kernel);
