#include "ListSteps.h"

#include "HighlightedRow.h"
#include "frmSelCol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace ListSteps {

void clickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers modifiers, int child) {
    QModelIndex index = view->model()->index(row - 1, 0, view->rootIndex());
    if (child > 0)
        index = view->model()->index(child - 1, 0, index);
    view->doItemsLayout(); // an icon view lays its items out late
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

void pressKey(QAbstractItemView* view, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    view->setFocus();
    QTest::keyClick(view, key, modifiers);
}

void acceptNextColumnChooser() {
    QTimer::singleShot(0, [] {
        if (auto* chooser = qobject_cast<frmSelCol*>(QApplication::activeModalWidget()))
            chooser->cmdSure->click();
    });
}

int highlightedRow(const QAbstractItemView* view) {
    const HighlightedRow* row = HighlightedRow::of(view);
    return row ? int(row->position()) : 0;
}

} // namespace ListSteps
