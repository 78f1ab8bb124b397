#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>

// A window's control found by its object name. The windows keep their controls
// private; a test reaches them the way a user does, by what they are called.
// A missing control stops the test at once with the name it looked for.
template <typename T> T* control(const QObject* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("%s has no control named %s", window->metaObject()->className(), qPrintable(name));
    return found;
}

template <typename T> T* control(const QObject& window, const QString& name) {
    return control<T>(&window, name);
}

template <typename T, typename Window>
T* control(const std::unique_ptr<Window>& window, const QString& name) {
    return control<T>(window.get(), name);
}

// One of a family of controls named "name(index)".
template <typename T> T* control(const QObject* window, const QString& name, int index) {
    return control<T>(window, QStringLiteral("%1(%2)").arg(name).arg(index));
}

template <typename T> T* control(const QObject& window, const QString& name, int index) {
    return control<T>(&window, name, index);
}

template <typename T, typename Window>
T* control(const std::unique_ptr<Window>& window, const QString& name, int index) {
    return control<T>(window.get(), name, index);
}
