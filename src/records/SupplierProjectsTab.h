#pragma once

#include "Session.h"

class QTreeWidget;

// The supplier editor's projects tab: the projects the supplier was drawn for,
// shown in the editor's list.
class SupplierProjectsTab {
public:
    SupplierProjectsTab(QTreeWidget* list, const Session& session);

    // Empties the list and, for a stored supplier (id not 0), shows its projects.
    // Grid lines and hot tracking follow the main list's view options.
    void show(qint64 supplierId, bool gridLines, bool hotTracking);
    // While the rows are added the window keeps painting; stepping and OK wait.
    bool isFilling() const { return m_filling; }

private:
    QTreeWidget* m_list;
    Session m_session;
    bool m_filling = false;
};
