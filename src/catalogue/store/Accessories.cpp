/*
 * Lists program names for a text editor or calculator, taking those set under [Tools] first and
 * then fixed desktop program names. find returns the full path of the first name QStandardPaths
 * locates as an executable.
 */
#include "Accessories.h"

#include "ProgramSettings.h"

#include <QStandardPaths>

namespace Accessories {

QStringList candidates(Kind kind) {
    QStringList names;
    const QString configured = ProgramSettings::value(
        QStringLiteral("Tools"),
        kind == Kind::TextEditor ? QStringLiteral("Notepad") : QStringLiteral("Calc"), QString());
    if (!configured.isEmpty())
        names << configured.split(u',', Qt::SkipEmptyParts);
    if (kind == Kind::TextEditor)
        names << QStringList{"gnome-text-editor", "gedit",   "mousepad", "kate", "kwrite", "pluma", "xed",
                             "featherpad",        "leafpad", "xedit"};
    else
        names << QStringList{"gnome-calculator", "kcalc",         "galculator",
                             "mate-calc",        "qalculate-gtk", "xcalc"};
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

QString find(Kind kind) {
    for (const QString& name : candidates(kind)) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace Accessories
