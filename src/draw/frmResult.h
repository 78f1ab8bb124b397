#pragma once

#include "DrawMode.h"
#include "ListView.h"
#include "ProjectStore.h"
#include "Session.h"
#include "SteppedList.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QKeyEvent;
class QShowEvent;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimeEdit;
class QToolBar;
class QTreeWidgetItem;
class RecordSet;

// The result window: where a draw becomes a project. Lists the drawn suppliers
// in draw order, takes the project's number, title, place and time of
// evaluation and its twelve custom fields, and saves them; closing it unsaved
// asks first. Also edits a project's own data. Always modal.
class frmResult : public QDialog, public SteppedList {
    Q_OBJECT
public:
    // `listStyle` gives the list the main list's look (grid lines, hot tracking).
    frmResult(QWidget* owner, const Session& session, const QString& listStyle,
              DrawMode mode = DrawMode::New);

    // The toolbar's buttons, in toolbar order.
    enum class ToolCommand { View, Save, Exit, Condition };
    ~frmResult() override;

    // The open result window, or null.
    static frmResult* instance();

    DrawMode mode() const { return m_mode; }

    // One drawn supplier at the end of the list, from row `row` of a
    // "SELECT * FROM Supplier ..." query.
    void addSupplierRow(const RecordSet& suppliers, qint64 row);
    // After the last row: the count, row 1 current and the caption of the draw.
    void finishFill();
    // The drawn suppliers' IDs in draw order, as the draw hands them over: Save stores these.
    void setDrawnSuppliers(const std::vector<qint64>& ids);
    // The draw's conditions, stored with the project and shown by the Condition button.
    void setDrawConditions(const DrawConditions& conditions);
    const std::optional<DrawConditions>& drawConditions() const { return m_conditions; }
    // A saved project's own data for an edit of it: closing unsaved keeps it as it is.
    void editProject(const RecordSet& project);
    // A further draw into a saved project keeps the project's number and data.
    void showSupplementedProject(const QString& prjNo);
    // The supplier editor steps through the drawn suppliers.
    qint64 stepRowCount() const override;
    qint64 stepCurrentRow() const override { return currItem; }
    std::optional<qint64> stepTo(bool previous) override;

    void Save();
    void setField();
    void Toolbar1_ButtonClick(ToolCommand command);
    // Every way of closing the window comes here (Esc, Exit, the close box, the popup).
    void reject() override;

    QString prjNO;
    bool alreadySave = false;
    qint64 currItem = 0;
    qint64 oldItem = 0;

signals:
    // After a successful Save, before the window closes.
    void saved();
    // A new draw was saved and the window is closing: the draw window
    // closes too.
    void newDrawSaved();
    // A supplementary draw was saved and the window is closing: the draw
    // window may finish now.
    void supplementaryDrawSaved();
    // View on a drawn supplier: the opener shows the supplier.
    void viewSupplierRequested(qint64 id);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A child of the window, so that it is found by name like its controls.
    QTimer tmrRead{this};
    QToolBar* Toolbar1;
    QLineEdit* txtTitle;
    QLineEdit* txtPrjNo;
    QCheckBox* chkTime;
    QDateEdit* DTDate;
    QTimeEdit* DTTime;
    QCheckBox* chkAddr;
    QPushButton* cmdSet;
    QComboBox* comAddr;
    QLabel* lblShowDetail;
    QWidget* fmeDetail;
    std::array<QLabel*, 13> lblField{}; // 1 to 12
    std::array<QLineEdit*, 13> txtF{};  // 1 to 12
    std::array<QComboBox*, 13> comF{};  // 1 to 12
    ListView* lstView;
    QStatusBar* StatusBar1;

    // Building and loading (frmResult.cpp).
    void buildToolBar();
    void buildHeader();
    void buildDetails();
    void buildList();
    void buildStatusBar();
    void Form_Load();
    void fillPlaceList();
    void tmrRead_Timer();
    void updateClockPanels();
    void lblShowDetail_Click();
    void applyDetailState();
    void cmdSet_Click();
    void lblField_Click();
    void lstView_CurrentChanged(QTreeWidgetItem* item);
    void showListMenu(const QPoint& position);
    bool handleWindowKey(const QKeyEvent* key);
    void applyPlaceholder(QLineEdit* box, const QString& placeholder, bool focusIn);
    // Number (and `prjNO`, the number as stored), title, place, evaluation time
    // and the twelve custom fields from row 0 of `project`.
    void showProject(const RecordSet& project);

    // Saving and closing (frmResultSave.cpp).
    bool saveDraw();
    bool checkInput(QString& title, QString& number);
    QString applyPlaceRule();
    void rememberValues(const QString& place);
    QString changedSuppliersText(const QList<ProjectStore::SupplierIssue>& issues) const;
    void requestClose();
    void renewSelectedPlace();

    const Session m_session;
    const QString m_listStyle;
    const DrawMode m_mode;
    // Not set when a project's own data is edited.
    std::optional<DrawConditions> m_conditions;
    QWidget* m_logo = nullptr;
    QLabel* m_countPanel = nullptr;
    QLabel* m_datePanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QAction* m_viewButton = nullptr;
    QAction* m_conditionButton = nullptr;
    QTimer m_clockTimer;
    bool m_detailOpen = true;
    std::array<bool, 13> m_fieldIsList{};
    bool m_closing = false;
    bool m_finished = false;
    bool m_stored = false;   // saved in this window, so its result is Accepted
    bool m_drawVoid = false; // its suppliers changed since the draw: it closes unsaved
    QList<qint64> m_drawnSuppliers;
};
