#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

// A window's control found by its object name. The windows keep their controls
// private; a test reaches them the way a user does, by what they are called.
// A missing control stops the test at once with the name it looked for.
template <typename T>
T* control(const QObject* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("%s has no control named %s", window->metaObject()->className(), qPrintable(name));
    return found;
}
