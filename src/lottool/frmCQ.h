#pragma once

#include "Session.h"
#include "ToolCommands.h"

#include <QDialog>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolBar;

// The entry window of the lot-drawing tool: the office's named draws as large
// icons. Adds, changes and removes draws and opens the values of one.
class frmCQ : public QDialog {
    Q_OBJECT
public:
    explicit frmCQ(const Session& session, QWidget* parent = nullptr);

    // The toolbar's buttons, in toolbar order.
    enum class ToolCommand { Add, Edit, Remove, Open, Exit };

    // `listStyle` is the look of the opener's list, which this window's lists take.
    static void showModalOver(QWidget* owner, const Session& session, const QString& listStyle);

    void showList();
    void addCQ();
    void editCQ();
    void Toolbar1_ButtonClick(ToolCommand command);

    // The highlighted draw, kept by name for the whole run of the program so
    // that a later opening shows the same draw current.
    static QString currName;

    QAction* toolButton(ToolCommand command) const { return m_buttons[command]; }
    QStringList listedNames() const;
    QString countText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* Toolbar1;
    QListWidget* lstView;

    void buildToolBar();
    void buildList();
    void connectPopupMenu();
    void removeCQ();
    void openCQ();
    void enableCommands();
    // Fills the list and makes `name` current, or the row at `fallbackRow`
    // (or the last row) when that draw is gone.
    void refill(const QString& name, int fallbackRow = 0);
    QListWidgetItem* currentRow() const;
    bool acceptName(QString& name) const;

    Session m_session;
    QString m_listStyle;
    ToolCommands::Actions<ToolCommand, 5> m_buttons;
    QLabel* m_count;
};
