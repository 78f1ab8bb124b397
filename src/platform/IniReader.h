#pragma once

#include <QString>

// Reads one value of an INI file, as the program's tip and update files keep
// them: sections in brackets, key=value lines, ';' comments, UTF-8 or GBK text.
// Section and key names are matched without regard to letter case. Nothing is
// ever written.
namespace IniReader {

// The value trimmed and cut to 254 characters; empty when the file, section or
// key is missing or unreadable.
QString value(const QString& section, const QString& key, const QString& filePath);

} // namespace IniReader
