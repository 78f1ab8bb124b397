#pragma once

#include "Session.h"
#include "SteppedList.h"
#include "SupplierForm.h"
#include "SupplierFormFiller.h"
#include "SupplierFormSaver.h"
#include "SupplierProjectsTab.h"
#include "SupplierStepper.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QKeyEvent;
class QTreeWidget;
class frmMain;

// The supplier editor: one supplier of the register added, modified or viewed
// (and printed), with its classes, region, properties, remarks and the projects
// it was drawn for. Steps through the list that opened it. One window at a time.
class frmInfo : public QDialog {
    Q_OBJECT
public:
    ~frmInfo() override;

    // The open editor, or null.
    static frmInfo* instance();
    // The open editor, or a new one after its load, working for the main window `main`.
    static frmInfo* loadEditor(frmMain& main);

    // The three openings of the main window's supplier commands.
    static void addNew(frmMain& owner);
    static void modify(frmMain& main, qint64 id);
    // Read-only, for any list window; the editor steps through the list it came from.
    static void viewSupplier(frmMain& main, qint64 id, SteppedList::Kind from);

    // A list window that moves its own highlight as the editor steps; the main
    // window's list is one without registering. The lookup returns null while
    // that window is closed.
    static void registerSteppedList(SteppedList::Kind kind, std::function<SteppedList*()> lookup);

    // The step buttons of the toolbar, in toolbar order.
    enum class ToolCommand { Previous, Next };

    // A new supplier, proposed in the class the main window's tree stands on (0: none).
    void addSupplier(qint64 bigClass, qint64 smallClass);
    void modifySupplier(qint64 ID, SteppedList::Kind from);

    void TabStrip1_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void Toolbar1_ButtonClick(ToolCommand command);
    void lblPro_DblClick(int index);
    void lblU_DblClick(int index);
    void txtHttp_DblClick();

    // The tab numbers 1 to 4 as the tab strip shows them now (tab 4 is removed when adding).
    int currentTab() const;
    void selectTab(int tab);

    // The list window the editor was opened from and steps through.
    SteppedList::Kind fatherFrm() const { return m_stepper.source(); }

    int Add_Modify_Flag = 0; // 1 add, 2 modify, 3 view
    qint64 supplierID = 0;
    bool modifyFlag = false;
    int currPro = 0;
    int currU = 0;

    QTimer tmrRead;

    // Esc: as the cancel button.
    void reject() override;

signals:
    // A supplier was stored and the editor closed: the main window's list shows it.
    void supplierSaved(qint64 id);
    // The print button while viewing a supplier.
    void printRequested(qint64 id);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmInfo(frmMain& main);

    // Building the window (frmInfo.cpp).
    void buildWidgets();
    QWidget* buildBasicPage();
    QWidget* buildClassPage();
    QWidget* buildRemarksPage();
    QWidget* buildProjectsPage();
    void connectHandlers();
    void loadWindow();
    void lockForViewing();
    // Drops a window that was never shown, so that the next opening loads afresh.
    void discard();
    // instance() no longer returns this window, which is closing.
    void forgetInstance();
    void tmrRead_Timer();
    void refreshCaption();
    void setModified();
    // The name field has the keys when the window opens on its first page.
    void giveFirstFieldTheKeys();
    void showPaused(bool paused);
    void enableStepButtons();
    // The projects tab, with the main list's view options.
    void showProjects();

    // Saving and closing (frmInfoClose.cpp).
    SupplierFormSaver::Result saveSupplier();
    void refreshMainList();
    bool isViewing() const;

    // Label renaming and keys (frmInfoKeys.cpp).
    bool handleWindowKey(QKeyEvent* event);
    bool handleResetKey(QObject* watched, QKeyEvent* event);
    // Stores the new name of property label `index` (property) or of custom-field label `index`.
    void setLabelName(bool property, int index, const QString& name);

    // The main window the editor works for: its class tree, its list and its enabled state.
    QPointer<frmMain> m_main;
    Session m_session;
    QStackedWidget* m_pages = nullptr;
    bool m_locked = false;
    bool m_refreshAfterClose = false;
    // The window the editor was opened from, which takes the keys back when it closes.
    QPointer<QWidget> m_openedFrom;
    // Whether the main window was enabled when the editor opened: under the
    // history it stays disabled when the editor closes.
    bool m_mainWasEnabled = true;

    // Controls, named as the program names them; the step buttons by their keys "Previous" and "Next".
    QTabBar* TabStrip1;
    QWidget* picToolBar;
    QToolBar* Toolbar1;
    QAction* btnPrevious;
    QAction* btnNext;
    SupplierForm m_form;
    // Page 4.
    QTreeWidget* lstView;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // The parts of the editor's work, over the controls above.
    std::unique_ptr<SupplierFormFiller> m_filler;
    std::unique_ptr<SupplierFormSaver> m_saver;
    std::unique_ptr<SupplierProjectsTab> m_projects;
    SupplierStepper m_stepper;
};
