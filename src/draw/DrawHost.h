#pragma once

#include <QList>
#include <QString>
#include <functional>

// What the draw window takes from the main window it draws for: the classes
// its category tree shows, in the tree's order, and the look of its list. The
// opener fills it in; a test may leave the classes out.
struct DrawHost {
    struct TreeClass {
        qint64 id = 0;
        int nodeIndex = 0; // the class's node in the tree, from 1
        QString name;
    };
    // The big classes (kind 'B'), or the small classes (kind 'S') under the node `parentIndex`.
    std::function<QList<TreeClass>(QChar kind, int parentIndex)> treeClasses;
    // The main list's style sheet (grid lines, hot tracking), for the result window's list.
    QString listStyle;
};
