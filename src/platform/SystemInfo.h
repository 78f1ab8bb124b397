#pragma once

#include <QString>

// What the machine says about itself, for the system information sent with
// error reports. Each reader returns the empty text when it cannot tell.
namespace SystemInfo {

// The distribution's name and version from an os-release file
// (PRETTY_NAME, else NAME and VERSION).
QString distributionName(const QString& osReleasePath = QStringLiteral("/etc/os-release"));
// The running kernel's version, e.g. "6.1.0-18-amd64".
QString kernelVersion();
// Physical memory in whole MB, from a meminfo file; -1 when unreadable.
qint64 memoryMegabytes(const QString& meminfoPath = QStringLiteral("/proc/meminfo"));
// The machine architecture, e.g. "x86_64".
QString systemType();
// The product name of the firmware's DMI table, e.g. "ThinkPad T14".
QString computerType(const QString& dmiFolder = QStringLiteral("/sys/class/dmi/id"));

} // namespace SystemInfo
