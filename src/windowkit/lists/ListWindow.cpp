#include "ListWindow.h"

#include "AppError.h"
#include "ErrorReport.h"
#include "HighlightedRow.h"
#include "ListColumns.h"
#include "ListPaging.h"
#include "RowListView.h"
#include "Session.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

ListWindow::ListWindow(QWidget* owner, const StoredGeometry& place, const QString& columnsTable,
                       const QStringList& filters, ListSearchBar::Options searchBar)
    : QMainWindow(nullptr)
    , m_owner(owner)
    , m_place(place)
    , m_columnsTable(columnsTable) {
    setAttribute(Qt::WA_DeleteOnClose);
    picSearch = new ListSearchBar(filters, searchBar);
    lstView = new RowListView;
    lstView->useAsRowList();
    lstView->installEventFilter(this);
    m_highlight = new HighlightedRow(lstView);
    connect(m_highlight, &HighlightedRow::changed, this, [this] { onHighlightChanged(); });
    connect(lstView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu(lstView->viewport()->mapToGlobal(at)); });
    connect(picSearch->filterBox(), &QComboBox::activated, this,
            [this](int index) { comSelect_Click(index); });
    connect(picSearch, &ListSearchBar::rowsPerPageChosen, this,
            [this](qint64 rows) { comPerPage_Click(rows); });
    connect(picSearch, &ListSearchBar::wordEmptied, this, [this] { txtKeyWord_Emptied(); });
    connect(picSearch, &ListSearchBar::searchRequested, this, [this] { cmdSearch_Click(); });

    setCentralWidget(picSearch->placeAbove(lstView, QMargins(2, 2, 2, 0)));

    if (owner) {
        keepAboveOwner(this, owner);
        connect(owner, &QObject::destroyed, this, [this] {
            m_owner = nullptr;
            delete this;
        });
    }
}

void ListWindow::bringBack() {
    showNormal();
    raise();
    activateWindow();
}

class ListWindow::Listing {
public:
    explicit Listing(ListWindow& window)
        : m_window(window) {
        ++m_window.m_listing;
    }
    ~Listing() {
        if (--m_window.m_listing == 0 && m_window.m_deleteWhenListed) {
            m_window.m_deleteWhenListed = false;
            m_window.deleteLater();
        }
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

private:
    ListWindow& m_window;
};

void ListWindow::showListAt(qint64 page) {
    const Listing listing(*this);
    showList(page);
}

bool ListWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // Qt deletes a window closed with WA_DeleteOnClose by deleteLater() once the close is
    // done. Closed while listing, the window asks for that itself once the listing is over.
    // It never holds back the deletion Qt posted: Qt ignores a second deleteLater() after
    // one was posted (Qt 6.7 and later always, Qt 6.4 while other events wait for the window).
    if (event->type() == QEvent::Close && event->isAccepted() && m_listing > 0 &&
        testAttribute(Qt::WA_DeleteOnClose)) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_deleteWhenListed = true;
    }
    return handled;
}

void ListWindow::start() {
    const Listing listing(*this);
    // The list has the keys from the start: the window shows, and may be activated, while
    // its first page is awaited, and it opens with the keys where it would when quiet.
    lstView->setFocus();
    loadWindow();
    lstView->setFocus();
}

void ListWindow::changeModeToSenior() {
    picSearch->setMode(ListSearchBar::kAdvancedSearch);
}

void ListWindow::turnPage(int index, int helpTopic) {
    if (const std::optional<qint64> page = pageCommandTarget(index, currPage, pageCount, helpTopic))
        showListAt(*page);
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu) {
            popupMenuAtCurrentRow();
            return true;
        }
        if (listKey(key))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QToolBar* ListWindow::addListToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Toolbar1"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

QLabel* ListWindow::addStatusPanel(int minimumWidth, int stretch) {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto* panel = new QLabel;
    panel->setTextFormat(Qt::PlainText); // names of classes, projects, users
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(minimumWidth);
    bar->addWidget(panel, stretch);
    return panel;
}

void ListWindow::addAtRightEnd(QToolBar* bar, QWidget* widget) {
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    widget->setContentsMargins(0, 0, 12, 0);
    bar->addWidget(widget);
}

void ListWindow::popupMenuAtCurrentRow() {
    const QRect row = lstView->visualRowRect(lstView->currentIndex());
    popupMenu(lstView->viewport()->mapToGlobal(row.isValid() ? row.center() : QPoint(8, 8)));
}

void ListWindow::applyStoredGeometry() {
    ::applyStoredGeometry(this, m_place);
    show();
}

void ListWindow::storeOnClose(const Session& session, const QString& location) {
    // Closing is never refused; a failed store of the layout is reported and the close goes on.
    try {
        saveListColumns(session.db(), session.userName(), m_columnsTable, lstView);
    } catch (const AppError& error) {
        reportError(session, error, {location, QString(), nullptr, ReportVariant::Full});
    }
    storeWindowGeometry(this, m_place);
    if (m_owner)
        m_owner->setEnabled(true);
}
