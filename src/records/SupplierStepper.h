#pragma once

#include "SteppedList.h"

#include <functional>
#include <optional>

class QAction;

// Steps the supplier editor through the list it was opened from: which list
// that is, whether its previous and next rows exist, and the supplier the
// list's highlight moves to.
class SupplierStepper {
public:
    using Lookup = std::function<SteppedList*()>;

    // `mainList`: the main window's list, or null when it is gone.
    explicit SupplierStepper(Lookup mainList);

    // A list window that moves its own highlight as the editor steps; the
    // lookup returns null while that window is closed.
    static void registerList(SteppedList::Kind kind, Lookup lookup);

    void setSource(SteppedList::Kind kind) { m_source = kind; }
    SteppedList::Kind source() const { return m_source; }

    // Enables the buttons that lead to a row; both off when the list is not open.
    void enableButtons(QAction* previous, QAction* next) const;
    // Moves the list's highlight; the supplier now highlighted, or nothing.
    std::optional<qint64> step(bool previous);

private:
    SteppedList* list() const;

    Lookup m_mainList;
    SteppedList::Kind m_source = SteppedList::Kind::None;
};
