/*
 * Fills sysInfo from four items held at file scope for the run; memory size, system type and
 * computer type keep their earlier value when a later call cannot read them, while the OS name is
 * read anew each call.
 */
#include "SystemInformation.h"

#include "AppState.h"
#include "SystemInfo.h"
#include "WinVer.h"

namespace {

// Kept for the whole run, across log-offs.
QString osName;
QString memorySize;
QString systemType;
QString computerType;

void keepIfRead(QString& item, const QString& value) {
    if (!value.isEmpty())
        item = value;
}

} // namespace

void collectSystemInfo() {
    osName = getWinVer();
    const qint64 megabytes = SystemInfo::memoryMegabytes();
    // A negative count means the size was not read, so the old text stays.
    if (megabytes >= 0)
        memorySize = QString::number(megabytes) + QStringLiteral("MB");
    keepIfRead(systemType, SystemInfo::systemType());
    keepIfRead(computerType, SystemInfo::computerType());
    sysInfo = QStringLiteral("操作系统：") + osName + QStringLiteral("\\n内存大小：") + memorySize +
              QStringLiteral("\\n系统类型：") + systemType + QStringLiteral("\\n计算机类型：") + computerType;
}
