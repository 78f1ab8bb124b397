#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>
#include <utility>

// A window's controls carry their member's name as object name: the window's
// own lookups and the tests find them by it, the members themselves stay private.
#define NAME_CONTROL(member) (member)->setObjectName(QStringLiteral(#member))

// One of a numbered set of controls ("lblU(3)"), named as the set and its index.
inline void nameIndexedControl(QObject* control, const QString& setName, int index) {
    control->setObjectName(QStringLiteral("%1(%2)").arg(setName).arg(index));
}

// Several controls at once, each with its member's name.
inline void nameControls(std::initializer_list<std::pair<QObject*, const char*>> controls) {
    for (const auto& [control, name] : controls)
        control->setObjectName(QString::fromLatin1(name));
}

// A whole numbered set, each by its index; empty slots (a set used from 1) are passed over.
template <typename Controls> void nameControlArray(const Controls& controls, const char* setName) {
    int index = 0;
    for (QObject* control : controls) {
        if (control)
            nameIndexedControl(control, QString::fromLatin1(setName), index);
        ++index;
    }
}
