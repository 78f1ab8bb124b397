#pragma once

#include <QObject>
#include <QString>

// A window's controls carry their member's name as object name: the window's
// own lookups and the tests find them by it, the members themselves stay private.
#define NAME_CONTROL(member) (member)->setObjectName(QStringLiteral(#member))

// One of a numbered set of controls ("lblU(3)"), named as the set and its index.
inline void nameIndexedControl(QObject* control, const QString& setName, int index) {
    control->setObjectName(QStringLiteral("%1(%2)").arg(setName).arg(index));
}
