#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>
#include <utility>

// Gives each control its form name, so that code outside the window, its tests
// among it, finds the control by what it is called rather than through a member.
inline void nameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
    for (const auto& [control, name] : controls)
        control->setObjectName(QString::fromLatin1(name));
}

// An indexed family of controls is named "name(i)", as the forms' control arrays
// were; empty slots (an array used from 1) are passed over.
template <typename Controls>
void nameControlArray(const Controls& controls, const char* name) {
    int index = 0;
    for (QObject* control : controls) {
        if (control)
            control->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
        ++index;
    }
}
