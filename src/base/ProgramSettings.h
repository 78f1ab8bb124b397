#pragma once

#include <QString>

// Settings an office may change in Support/Tenvora.ini beside the data file;
// each has a built-in default. Only read, never written.
namespace ProgramSettings {

QString iniPath();
// A value of the INI file, or `fallback` when it is absent.
QString value(const QString& section, const QString& key, const QString& fallback);

// The maker's web server, e.g. "https://www.dravolen.com".
QString webHost();
// The product identifier sent with feedback and to the home page.
QString productTag();

} // namespace ProgramSettings
