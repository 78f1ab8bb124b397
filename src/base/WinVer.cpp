/*
 * Joins the distribution name and kernel version from SystemInfo into one text, with a fixed text
 * only when both parts are empty.
 */
#include "WinVer.h"

#include "SystemInfo.h"

QString winVerText(const QString& distribution, const QString& kernel) {
    if (distribution.isEmpty() && kernel.isEmpty())
        return QStringLiteral("未知");
    return distribution + QStringLiteral(" [版本: ") + kernel + QStringLiteral("]");
}

QString getWinVer() {
    return winVerText(SystemInfo::distributionName(), SystemInfo::kernelVersion());
}
