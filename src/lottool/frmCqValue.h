#pragma once

#include "Session.h"
#include "ToolCommands.h"

#include <QDialog>
#include <QHash>

class LotValueList;
class QAction;
class QLabel;
class QToolBar;

// The values of one named draw, in the view the user chose. From here the
// rolling draw and the draw's history are opened.
class frmCqValue : public QDialog {
    Q_OBJECT
public:
    frmCqValue(const Session& session, const QString& drawName, int icon, QWidget* parent = nullptr);

    // The toolbar's buttons, in toolbar order; View only opens its menu of views.
    enum class ToolCommand { Add, Edit, Remove, CQ, History, View, Exit };

    static void showModalOver(QWidget* owner, const Session& session, const QString& listStyle,
                              const QString& drawName, int icon);

    // Its lists take the look `listStyle` (empty: their own).
    void loadWindow(const QString& listStyle = QString());
    void addCqValue();
    void editCqValue();
    void Toolbar1_ButtonClick(ToolCommand command);
    // "V1" .. "V4".
    void chooseView(const QString& key);

    QAction* toolButton(ToolCommand command) const { return m_buttons[command]; }
    QAction* viewEntry(const QString& key) const { return m_views.value(key); }
    QString countText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LotValueList* lstView;
    QLabel* lblCQ;
    QToolBar* Toolbar1;

    void buildToolBar();
    void connectPopupMenu();
    void refill(const QString& current, int fallbackRow);
    void removeCqValue();
    void startDraw();
    void enableCommands();
    bool acceptValue(QString& value) const;

    Session m_session;
    QString m_listStyle;
    QString m_draw;
    int m_icon;
    ToolCommands::Actions<ToolCommand, 7> m_buttons;
    QHash<QString, QAction*> m_views;
    QLabel* m_count;
};
