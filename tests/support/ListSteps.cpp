#include "ListSteps.h"

#include "Controls.h"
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

bool performCommonStep(QAbstractItemView* view, const QString& step) {
    if (step == u"open")
        return true;
    if (step == u"click") {
        clickRow(view, 3);
        return true;
    }
    if (step == u"key") {
        clickRow(view, 3);
        pressKey(view, Qt::Key_Down);
        return true;
    }
    if (step == u"ctrl-click") {
        clickRow(view, 1, Qt::ControlModifier);
        return true;
    }
    return false;
}

void acceptNextColumnChooser() {
    QTimer::singleShot(0, [] {
        if (auto* chooser = qobject_cast<frmSelCol*>(QApplication::activeModalWidget()))
            control<QPushButton>(chooser, QStringLiteral("cmdSure"))->click();
    });
}

int highlightedRow(const QAbstractItemView* view) {
    const HighlightedRow* row = HighlightedRow::of(view);
    return row ? int(row->position()) : 0;
}

} // namespace ListSteps
