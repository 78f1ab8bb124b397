#pragma once

#include <QDateEdit>
#include <QTimeEdit>

// A date or time box that Tab leaves at once, as it leaves every other control.
// Qt's own box first steps through its parts (year, month, day) with Tab, so the
// user pressed it three times a box; the arrow keys still move between the parts.
template <class Box> class TabLeaving : public Box {
public:
    using Box::Box;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

using TabLeavingDateEdit = TabLeaving<QDateEdit>;
using TabLeavingTimeEdit = TabLeaving<QTimeEdit>;
