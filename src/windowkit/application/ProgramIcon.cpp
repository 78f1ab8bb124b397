#include "ProgramIcon.h"

#include <QDir>

QIcon programIcon() {
    // One picture per size; QIcon picks the nearest for each use.
    QIcon icon;
    const QDir pictures(QStringLiteral(":/icons"));
    for (const QString& name : pictures.entryList({QStringLiteral("Tenvora_*.png")}, QDir::Files))
        icon.addFile(pictures.filePath(name));
    return icon;
}
