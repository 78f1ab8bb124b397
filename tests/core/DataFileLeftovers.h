#pragma once

#include "TestDataFile.h"

#include <QDir>
#include <QStringList>

// What is left beside the data file of a key change that failed: nothing.
inline QStringList leftBeside(const TestDataFile& data) {
    QStringList left;
    for (const QString& name : QDir(data.supportFolder()).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QStringLiteral("Kelvaro.Dll.")) || name.endsWith(QStringLiteral("-journal")))
            left << name;
    return left;
}
