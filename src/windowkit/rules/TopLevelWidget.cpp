/*
 * Finds the top-level widget owning a given QWindow by scanning every top-level widget's window
 * handle; null gives null.
 */
#include "TopLevelWidget.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

QWidget* topLevelOf(const QWindow* window) {
    if (!window)
        return nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}
