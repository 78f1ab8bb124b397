#pragma once

#include "BenchRegister.h"
#include "Controls.h"
#include "ProgramState.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// The main window as the benchmarks drive it, the way the user does.

// What the user waits for: the action, the events it posted and the window painted again.
template <typename Action> double shownMs(frmMain& window, Action action) {
    return milliseconds([&] {
        action();
        QApplication::processEvents();
        window.repaint();
    });
}

// A quick search: the column chosen from the search menu by its caption, the word typed, the button clicked.
inline void search(frmMain& window, const QString& caption, const QString& word) {
    for (QAction* item : control<QToolButton>(&window, QStringLiteral("toolbarSearch"))->menu()->actions()) {
        if (item->text() == caption)
            item->trigger();
    }
    control<QLineEdit>(&window, QStringLiteral("txtKeyWord"))->setText(word);
    control<QPushButton>(&window, QStringLiteral("cmdSearch"))->click();
}

// The main window loaded after login, shown and painted.
inline void openAndPaint(frmMain& window) {
    window.resize(1024, 700);
    window.loadWindow(nullptr);
    window.show();
    QApplication::processEvents();
    window.repaint();
}

// The same with both memory copies of the register loaded; the resident memory
// then, in MB, as the program's idle memory, with the peak counted afresh.
inline double openWithCopiesLoaded(frmMain& window) {
    openAndPaint(window);
    programSession().copy<SupplierSearchIndex>().waitUntilReady();
    programSession().copy<SupplierDrawIndex>().waitUntilReady();
    resetMemoryToIdle();
    return statusMegabytes("VmRSS:");
}
