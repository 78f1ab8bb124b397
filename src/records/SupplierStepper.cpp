/*
 * Keeps a process-wide table of list lookups by kind, filled through registerList, plus a lookup
 * for the main list in each stepper. list() resolves the current source on every call. A window
 * closed since the last step therefore yields null, and both step buttons turn off.
 */
#include "SupplierStepper.h"

#include <QAction>
#include <map>

namespace {

// A function-local static, created on first use. Registering a kind again replaces its earlier
// lookup.
std::map<SteppedList::Kind, SupplierStepper::Lookup>& registeredLists() {
    static std::map<SteppedList::Kind, SupplierStepper::Lookup> registered;
    return registered;
}

} // namespace

SupplierStepper::SupplierStepper(Lookup mainList)
    : m_mainList(std::move(mainList)) {}

void SupplierStepper::registerList(SteppedList::Kind kind, Lookup lookup) {
    registeredLists()[kind] = std::move(lookup);
}

SteppedList* SupplierStepper::list() const {
    if (m_source == SteppedList::Kind::MainList)
        return m_mainList();
    // An unregistered kind, including Kind::None, or an empty lookup gives null.
    if (const auto list = registeredLists().find(m_source); list != registeredLists().end() && list->second)
        return list->second();
    return nullptr;
}

void SupplierStepper::enableButtons(QAction* previous, QAction* next) const {
    const SteppedList* parent = list();
    if (!parent) {
        previous->setEnabled(false);
        next->setEnabled(false);
        return;
    }
    const qint64 rows = parent->stepRowCount();
    const qint64 current = parent->stepCurrentRow();
    // Rows count from 1: previous is off on row 1 and next on the last row. With a single row,
    // both are off.
    previous->setEnabled(current != 1);
    next->setEnabled(current != rows);
}

std::optional<qint64> SupplierStepper::step(bool previous) {
    SteppedList* parent = list();
    if (!parent)
        return std::nullopt;
    return parent->stepTo(previous);
}
