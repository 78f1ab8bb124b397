#pragma once

#include "ListView.h"
#include "Session.h"
#include "SingleInstance.h"
#include "SteppedList.h"
#include "SupplierEmailAddresses.h"
#include "ToolCommands.h"
#include "WindowGeometry.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class HighlightedRow;
class QAction;
class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QToolBar;
class QTreeWidgetItem;
class RecordSet;
class frmConfirmSupplierCondition;

// The confirmation of a project's drawn suppliers: one row per drawn supplier
// with a tick for those who confirmed, which Save stores. Its opener names the
// project and shows it over its own window, which stays disabled until this one
// closes.
class frmConfirmSupplier : public QWidget, public SingleInstance<frmConfirmSupplier>, public SteppedList {
    Q_OBJECT
public:
    // `owner` is enabled again when the window closes; it is not the window's parent,
    // so that disabling it leaves this window usable, but the window stands over it.
    // `listStyle` gives the list the main list's look (grid lines, hot tracking).
    frmConfirmSupplier(QWidget* owner, const Session& session, const QString& listStyle);

    // The toolbar's buttons, in toolbar order ("全选" stands before Select).
    enum class ToolCommand { View, Print, Condition, Memo, Mail, Save, Cancel, Select, SelectNot };

    // Item data roles of column 0 of each row.
    enum RowRole { SupplierIdRole = Qt::UserRole, DrawnRowRole = Qt::UserRole + 1 };

    // The project whose drawn suppliers the window lists.
    struct Project {
        QString prjNo;
        QString name;
        QString address;
        QString pbTime;
        QString rndTime;
        bool archived = false;
    };
    // Told the rows read so far and the rows to read.
    using Progress = std::function<void(qint64 read, qint64 total)>;
    // Lists the project's drawn suppliers in draw order, in the user's supplier
    // columns; a drawn supplier removed from the register since is passed over.
    // Errors are thrown to the caller.
    void loadProject(const Project& project, const Progress& progress = {});
    // The supplier editor steps through the drawn suppliers.
    qint64 stepRowCount() const override;
    qint64 stepCurrentRow() const override { return currItem; }
    std::optional<qint64> stepTo(bool previous) override;

    // Appends a row with the supplier's name; the window fills its other cells.
    QTreeWidgetItem* addSupplierRow(const QString& name, qint64 supplierId, qint64 drawnRowId,
                                    bool confirmed);
    // Makes row `row` (1-based) the current and only selected row.
    void selectRow(qint64 row);

    // The popup menu's select (0) and unselect (1).
    void selectSupplier(int index) { tickSelectedRows(index == 0); }
    // Ticks or clears the selected rows.
    void tickSelectedRows(bool confirmed);
    // An archived project's ticks are shown as stored: nothing changes them, as
    // nothing could save them.
    void lockTicks();
    // Widens the draw's columns to their texts once the list is filled.
    void fitDrawColumns();
    void Save();
    void Toolbar1_ButtonClick(ToolCommand command);
    void viewCondition();
    void enableRowCommands();
    QAction* button(ToolCommand command) const { return m_buttons[command]; }
    frmConfirmSupplierCondition* conditionViewer() const { return m_viewer; }

    // Public state its opener and the supplier editor read and write.
    QString prjoConfirmNo;
    QString strName;
    QString strAddress;
    QString strAddress2;
    qint64 currItem = 0;
    qint64 oldItem = 0;
    bool showCondition = false;

signals:
    // The Memo button: the opener shows the project's memo over this window.
    void memoRequested();
    // Save found the project changed by someone else: the opener's list is out of date.
    void projectChangedElsewhere();
    // The ticks were stored: the suppliers' counters in the main list are out of date.
    void saved();
    // View and Print on the highlighted supplier: the opener shows or prints it.
    void viewSupplierRequested(qint64 id);
    void printSupplierRequested(qint64 id);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblCaption;
    QLabel* lblInfo;
    QLabel* lbl1;
    QToolBar* Toolbar1;
    ToolCommands::Actions<ToolCommand, 9> m_buttons;
    QCheckBox* chkAll;
    ListView* lstView;
    QProgressBar* ProgressBar;

    // Building and loading (frmConfirmSupplier.cpp).
    void buildToolBar();
    void buildList();
    void Form_Load();
    void buildColumns();
    bool handleKey(QObject* watched, const QKeyEvent* key);
    void onHighlightChanged();
    void toggleCurrentTick();
    void chkAll_Click(bool checked);
    void showListMenu(const QPoint& position);

    // Loading a project (frmConfirmSupplierLoad.cpp).
    void addMailEntry(const RecordSet& supplier);

    // Commands (frmConfirmSupplierCommands.cpp).
    qint64 currentSupplierId() const;
    void showMailList();
    void stepCondition(int delta);
    void conditionViewerClosed();
    void setBusy(bool busy);

    QPointer<QWidget> m_owner;
    const Session m_session;
    // The drawn suppliers' names and addresses as the e-mail address window takes them.
    SupplierEmailAddresses::Lists m_mailLists;
    const QString m_listStyle;
    const StoredGeometry m_place;
    frmConfirmSupplierCondition* m_viewer = nullptr;
    HighlightedRow* m_highlight = nullptr;
    QWidget* m_logo = nullptr;
    bool m_ticksLocked = false;
};
