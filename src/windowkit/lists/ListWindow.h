#pragma once

#include "ListSearchBar.h"
#include "WindowGeometry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class HighlightedRow;
class QAction;
class QKeyEvent;
class QLabel;
class QToolBar;
class Session;
class RowListView;

// A list window shown over the window that opened it, which stays disabled
// until it closes: its list with the search bar above, its size and place kept
// in the user's settings, and its column layout stored when it closes. One
// window of a kind is open at a time.
class ListWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows page `thePage` of the list's query; a page past the last shows the
    // last one, whose number goes back into `thePage`.
    virtual void showList(qint64& thePage) = 0;
    void showListAt(qint64 page);
    // The list shows an advanced search's query from now on.
    virtual void changeModeToSenior();
    // The advanced search window was closed.
    void seniorSearchClosed() { seniorSearchOpened = false; }

    // The window's commands by name; null for a name it does not have.
    QAction* command(const QString& name) const { return m_commands.value(name); }

    // The list's place, kept by the window and the commands that act on its
    // rows: the highlighted row (from 1; 0 or less: none), the row that was
    // highlighted before, the page shown, the number of pages, and whether the
    // advanced search window is open.
    qint64 currItem = 0;
    qint64 oldItem = 0;
    qint64 currPage = 1;
    qint64 pageCount = 1;
    bool seniorSearchOpened = false;

protected:
    // `owner` is not the parent, so that disabling it leaves this window usable;
    // when it goes, this window goes too. `place` names the user's settings
    // that keep the size and place; `columnsTable` the stored column layout;
    // `filters` the entries of the search bar's filter box.
    ListWindow(QWidget* owner, const StoredGeometry& place, const QString& columnsTable,
               const QStringList& filters, ListSearchBar::Options searchBar);

    // Opens the window over `owner`, built with `owner` and `args`, or brings the
    // open one back. Returns the window it opened; null when it brought one back.
    template <class Window, class Owner, class... Args>
    static Window* openOver(Owner* owner, Args&&... args) {
        if (Window* open = Window::instance()) {
            static_cast<ListWindow*>(open)->bringBack();
            return nullptr;
        }
        if (owner)
            owner->setEnabled(false);
        auto* window = new Window(owner, std::forward<Args>(args)...);
        static_cast<ListWindow*>(window)->start();
        return window;
    }

    virtual void loadWindow() = 0;

    // What the search bar's choices and the list's highlighted row and popup
    // menu do in each window.
    virtual void comSelect_Click(int index) = 0;
    virtual void comPerPage_Click(qint64 rows) = 0;
    virtual void txtKeyWord_Emptied() = 0;
    // A search with the word the bar now has in force: the first page.
    virtual void cmdSearch_Click() { showListAt(1); }
    virtual void onHighlightChanged() = 0;
    virtual void popupMenu(const QPoint& globalPosition) = 0;
    // The popup menu by the keyboard, at the highlighted row.
    void popupMenuAtCurrentRow();
    // A key pressed in the list; true when the window used it. The menu key is
    // the list's own: it pops up the menu.
    virtual bool listKey(const QKeyEvent* key) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // Previous (0), next (1), first (3), last (4) page and the page prompt (6)
    // with its help topic.
    void turnPage(int index, int helpTopic);

    // The window's toolbar ("Toolbar1"): fixed, big icons with their captions under them.
    QToolBar* addListToolBar();
    // The next panel of the status bar ("StatusBar1"): sunken, plain text.
    QLabel* addStatusPanel(int minimumWidth, int stretch);
    // Puts `widget` at the right end of the toolbar.
    static void addAtRightEnd(QToolBar* bar, QWidget* widget);

    // Takes the stored size, place and state, and shows the window.
    void applyStoredGeometry();
    // Stores the session user's column layout (a failure is reported under
    // `location`) and the window's size and place, and gives the owner back its use.
    void storeOnClose(const Session& session, const QString& location);

    // The list and the search bar above it (outside the window, found by these names).
    RowListView* lstView;
    ListSearchBar* picSearch;
    // The row the window's commands act on; they follow it, whether a click,
    // a key or the window itself moved it.
    HighlightedRow* m_highlight;
    QHash<QString, QAction*> m_commands;

private:
    void bringBack();
    void start();

    // Listing the rows lets events through while a first answer is awaited, and
    // the user may close the window meanwhile: it then goes once the listing is
    // over, not under the code still listing. The one deleteLater() is asked for
    // then, from the level that started the listing: Qt deletes the window when
    // control is back in the event loop there, on every version.
    class Listing;
    int m_listing = 0;
    bool m_deleteWhenListed = false;

    QPointer<QWidget> m_owner;
    StoredGeometry m_place;
    QString m_columnsTable;
};
