#pragma once

#include "MainCommandTable.h"
#include "MainListPlace.h"
#include "Session.h"
#include "SteppedList.h"

#include <QList>
#include <QObject>
#include <functional>

class MainSupplierList;
class QAbstractItemView;
class QMenu;
class QPoint;

// The main window's supplier commands: view, add, modify, delete, refresh,
// copy, paste, print and the internal clipboard, acting on the list's
// highlighted or selected suppliers, and their states as the rows change.
class MainSupplierCommands : public QObject {
    Q_OBJECT
public:
    // Whether another part registered the window that runs a supplier action.
    using ActionAvailable = std::function<bool(SupplierCommand)>;

    // `views` are the list's views, whose double click and context menu run the commands.
    MainSupplierCommands(QMenu* supplierMenu, const QList<QAbstractItemView*>& views, MainSupplierList& list,
                         const Session& session, MainListPlace& place, MainCommandTable& commands,
                         ActionAvailable available);

    // The supplier menu's numbered items: 0 view, 2 add, 3 modify, 4 delete,
    // 6 refresh, 8 copy, 9 paste, 12 print.
    void supplierCommand(int index);
    void viewCurrentSupplier();
    void addSupplier();
    void modifyCurrentSupplier();
    void refreshList();
    void printCurrentSupplier();
    // Views a supplier of the list `from`, which the editor then steps through.
    void viewSupplier(qint64 id, SteppedList::Kind from);

    // 0 shows the clipboard's suppliers, 1 empties it.
    void clipboardCommand(int index);
    const QList<qint64>& clipboard() const { return m_clipboardIds; }
    void forgetClipboard() { m_clipboardIds.clear(); }

    // The commands that need rows, and those that need one highlighted supplier.
    void enableSupplierMenu();
    void enableBySelection();

signals:
    // A supplier action runs through the window another part registered for it.
    void actionRequested(SupplierCommand command, qint64 id, SteppedList::Kind from);

private:
    void showSupplierMenu(const QPoint& globalPosition);
    void copySuppliers();
    void pasteSuppliers();
    void deleteSuppliers();
    void showClipboard();
    void clearClipboard();

    QMenu* m_supplierMenu;
    QAbstractItemView* m_view;
    MainSupplierList& m_list;
    Session m_session;
    MainListPlace& m_place;
    MainCommandTable& m_commands;
    ActionAvailable m_available;
    QList<qint64> m_clipboardIds;
};
