// The supplier list of the main window: loading a page, paging, the status
// filter, rows per page and the quick search.
#include "MainSupplierList.h"

#include "AppError.h"
#include "Database.h"
#include "ErrorReport.h"
#include "FirstAnswer.h"
#include "HighlightedRow.h"
#include "ListCellText.h"
#include "ListColumns.h"
#include "ListPaging.h"
#include "ListSearchBar.h"
#include "LoadDisabling.h"
#include "RowListModel.h"
#include "SteppedList.h"
#include "SupplierDrawIndex.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"
#include "SupplierListView.h"
#include "SupplierSearch.h"
#include "SupplierSearchIndex.h"
#include "UserSettings.h"
#include "WaitNotice.h"
#include "frmSelCol.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <optional>
#include <string_view>

namespace {

// The rows of one statement of a long page: a few ms to read, cold and busy too.
constexpr size_t kRowsPerSlice = 500;
// A page that has kept the window's thread this long lets its events through.
constexpr qint64 kEventsAfterMs = 30;
// A page filling this long is shown as loading: the window disabled, the bar counting.
constexpr qint64 kLoadingAfterMs = 100;

} // namespace

MainSupplierList::MainSupplierList(QWidget* window, const Widgets& widgets, const Session& session,
                                   MainListPlace& place, MainCommandTable& commands)
    : m_window(window)
    , m_widgets(widgets)
    , m_session(session)
    , m_place(place)
    , m_commands(commands) {
    ListSearchBar* bar = m_widgets.searchBar;
    connect(bar->filterBox(), &QComboBox::activated, this, &MainSupplierList::filterChosen);
    connect(bar, &ListSearchBar::rowsPerPageChosen, this, &MainSupplierList::rowsPerPageChosen);
    connect(bar, &ListSearchBar::wordEmptied, this, &MainSupplierList::wordEmptied);
    // The bar has the word in force.
    connect(bar, &ListSearchBar::searchRequested, this, [this] { showListAt(1); });
    // The supplier commands act on the highlighted row, in every view of the list, and follow it.
    connect(m_widgets.highlight, &HighlightedRow::changed, this, &MainSupplierList::onCurrentChanged);
}

void MainSupplierList::showList(qint64& thePage) {
    using namespace SupplierListQuery;
    QString runningSql;
    // Since the window's thread last handled its events.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    try {
        // Names for the ID columns on show.
        const QHash<QString, QHash<qint64, QString>> lookups =
            referenceNames(m_session.db(), m_widgets.list->columnKeys());
        m_widgets.list->arrangeColumnsByTag();

        const SupplierListFilter filter{m_place.SQL, m_widgets.searchBar->mode(),
                                        m_widgets.searchBar->field(), m_widgets.searchBar->word()};
        const SqlQuery query = filter.query();
        if (filter.listMode == SupplierListFilter::AdvancedSearch)
            m_widgets.statusPanels[0]->setText(QStringLiteral("高级搜索"));
        runningSql = query.selectText();
        m_place.outSQL = filter;
        m_widgets.list->rows()->clearRows();
        LoadDisabling disabling(m_window);

        // The rows to show: from the memory copies when they can answer, else by query.
        const qint64 perPage = m_session.settings().perPageMain > 0 ? m_session.settings().perPageMain : 20;
        std::shared_ptr<const std::vector<qint64>> matching;
        std::optional<qint64> counted; // the database's count, with its page of IDs
        std::vector<qint64> queried;
        // From the copies when they can answer; while one they need loads, from the database's
        // count and page on a thread of its own, whichever comes first.
        const auto answerFirst = [&](std::function<bool()> fromCopy, std::function<bool()> loading,
                                     std::function<void(std::function<void()>)> whenLoaded) {
            std::optional<WaitNotice> notice;
            struct Counted {
                qint64 total = 0;
                std::vector<qint64> ids;
            };
            const auto answered = std::make_shared<Counted>();
            const bool copyAnswered = FirstAnswer::answer(
                m_session.db(), {std::move(fromCopy), std::move(loading), std::move(whenLoaded)},
                [answered, query, perPage, wanted = thePage](Database& db) {
                    answered->total = SupplierListQuery::count(db, query);
                    answered->ids = pageIds(db, query, answered->total,
                                            SupplierListQuery::page(answered->total, perPage, wanted));
                },
                [&] {
                    disabling.beforePainting();
                    notice.emplace(m_window, WaitNotice::registerLoadingText());
                });
            if (!copyAnswered) {
                counted = answered->total;
                queried = std::move(answered->ids);
            }
        };
        if (const std::optional<SupplierSearchIndex::Filter> held = filter.indexFilter()) {
            SupplierSearchIndex& index = m_session.copy<SupplierSearchIndex>();
            answerFirst([&] { return (matching = index.matchingIds(*held)) != nullptr; },
                        [&] { return index.readiness().state == Readiness::Loading; },
                        [&](std::function<void()> done) { index.whenLoaded(std::move(done)); });
        } else if (const std::optional<SupplierSearch::Held> search = filter.heldSearch()) {
            SupplierSearchIndex& list = m_session.copy<SupplierSearchIndex>();
            SupplierDrawIndex& draw = m_session.copy<SupplierDrawIndex>();
            answerFirst(
                [&] {
                    std::optional<std::vector<qint64>> ids =
                        SupplierSearch::heldIds(*search, m_session.db(), list, draw);
                    if (ids)
                        matching = std::make_shared<const std::vector<qint64>>(std::move(*ids));
                    return ids.has_value();
                },
                [&] {
                    return list.readiness().state == Readiness::Loading ||
                           draw.readiness().state == Readiness::Loading;
                },
                [&](std::function<void()> done) {
                    // Both registered here, on the window's thread: whichever load ends
                    // last, on its own thread, tells.
                    const auto loadsLeft = std::make_shared<std::atomic<int>>(2);
                    const auto oneLoaded = [loadsLeft, done = std::move(done)] {
                        if (--*loadsLeft == 0)
                            done();
                    };
                    list.whenLoaded(oneLoaded);
                    draw.whenLoaded(oneLoaded);
                });
        } else {
            m_session.copy<SupplierSearchIndex>().prepare();
        }
        const qint64 total = matching  ? qint64(matching->size())
                             : counted ? *counted
                                       : SupplierListQuery::count(m_session.db(), query);
        const Page page = SupplierListQuery::page(total, perPage, thePage);
        m_place.pageCount = page.pageCount;
        if (total == 0) {
            m_place.currPage = 1;
            m_place.currItem = -1;
        } else {
            thePage = page.page;
            m_place.currPage = page.page;
            if (!matching && !counted)
                queried = pageIds(m_session.db(), query, total, page);
            const qint64* ids = matching ? matching->data() + page.offset : queried.data();
            const size_t count = matching ? size_t(page.rows) : queried.size();
            fillList(ids, count, total, lookups, disabling, sinceEvents);
        }
        // Enabled again, the window gives the keyboard back to the control that had it.
        disabling.end();

        if (rowCount() > 0) {
            selectRow(1);
            m_widgets.statusPanels[1]->setText(QStringLiteral("共 ") + QString::number(total) +
                                               QStringLiteral(" 个"));
            m_widgets.statusPanels[2]->setText(QStringLiteral("第 ") + QString::number(m_place.currPage) +
                                               QStringLiteral(" 页 | 共 ") +
                                               QString::number(m_place.pageCount) + QStringLiteral(" 页"));
        } else {
            m_widgets.statusPanels[1]->setText(QStringLiteral("共 0 个"));
            m_widgets.statusPanels[2]->setText(QStringLiteral("第 0 页 | 共 0 页"));
        }
        if (m_place.pageCount >= 2) {
            m_widgets.searchBar->pageLabel()->setText(
                QStringLiteral("第") + QString::number(m_place.currPage) + QStringLiteral("页 | 共") +
                QString::number(m_place.pageCount) + QStringLiteral("页"));
            m_widgets.searchBar->pageLabel()->setToolTip(m_widgets.statusPanels[1]->text());
        } else {
            m_widgets.searchBar->pageLabel()->clear();
            m_widgets.searchBar->pageLabel()->setToolTip(QString());
        }
        updatePagingCommands();
        emit pageShown();
    } catch (const AppError& error) {
        m_widgets.progressBar->setVisible(false);
        reportError(m_session, error,
                    {QStringLiteral("主窗体-显示供应商列表"), runningSql, m_window, ReportVariant::Full});
    }
}

void MainSupplierList::fillList(const qint64* ids, size_t count, qint64 total,
                                const QHash<QString, QHash<qint64, QString>>& lookups,
                                LoadDisabling& disabling, QElapsedTimer& sinceEvents) {
    // The bar counts the rows of the page against all rows of the query.
    m_widgets.progressBar->setRange(0, int(std::min<qint64>(total + 1, INT_MAX)));
    m_widgets.progressBar->setValue(0);

    // Only the columns on show are read: ID, Name and Enabled, then each column
    // of the list that names a Supplier column, in the data file's spelling.
    const QStringList known = SupplierListQuery::supplierColumns(m_session.db());
    QStringList selected{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Enabled")};
    const int columns = m_widgets.list->columnCountOfHeaders();
    std::vector<int> source(size_t(std::max(columns, 1)), -1);
    std::vector<const QHash<qint64, QString>*> lookupOf(source.size(), nullptr);
    for (int column = 1; column < columns; ++column) {
        const ListColumnLayout::Column& header = m_widgets.list->columnAt(column);
        if (header.key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0)
            continue;
        const auto name = std::find_if(known.begin(), known.end(), [&header](const QString& candidate) {
            return candidate.compare(header.key, Qt::CaseInsensitive) == 0;
        });
        if (name == known.end())
            continue;
        source[size_t(column)] = int(selected.size());
        selected << *name;
        const auto lookup = lookups.constFind(header.key);
        if (lookup != lookups.constEnd())
            lookupOf[size_t(column)] = &*lookup;
    }
    // The names of the reference columns as UTF-8, as the rows keep their cells.
    std::vector<QHash<qint64, QByteArray>> names(source.size());
    for (size_t column = 0; column < source.size(); ++column) {
        if (const QHash<qint64, QString>* lookup = lookupOf[column])
            for (auto name = lookup->constBegin(); name != lookup->constEnd(); ++name)
                names[column].insert(name.key(), name.value().toUtf8());
    }
    const auto view = [](const QByteArray& text) {
        return std::string_view(text.constData(), size_t(text.size()));
    };
    QByteArray realText;
    RowListModel::Rows rows(columns, count);
    const auto addRow = [&](const RowView& row) {
        rows.addRow(row.integer(0),
                    row.integer(2) != 0 ? SupplierListView::Enabled : SupplierListView::Paused);
        const auto [name, length] = row.utf8View(1);
        rows.addCell(std::string_view(name, size_t(length)));
        for (int column = 1; column < rows.columns(); ++column) {
            const int from = source[size_t(column)];
            if (from < 0) {
                rows.addCell(std::string_view());
            } else if (lookupOf[size_t(column)]) {
                const QHash<qint64, QByteArray>& lookup = names[size_t(column)];
                const ColumnView value = row.column(from);
                const auto found = value.isNull() ? lookup.constEnd() : lookup.constFind(value.integer());
                rows.addCell(found == lookup.constEnd() ? std::string_view() : view(*found));
            } else {
                rows.addCell(listCellUtf8(row, from, realText));
            }
        }
    };
    // The rows are read in slices, and once the page has kept the window's thread a
    // while it handles its events between two: a cold page cache or a busy machine
    // never holds it still. Each slice is a statement of its own, so that none of the
    // list is open on the file while a handler runs, which may write to it. Only a
    // long fill disables the window: greying it for a fill of a few tens of ms would
    // flash the whole window on every 显示全部.
    QElapsedTimer sinceFill;
    sinceFill.start();
    for (size_t from = 0; from < count; from += kRowsPerSlice) {
        const size_t slice = std::min(kRowsPerSlice, count - from);
        SupplierListQuery::forEachSupplier(m_session.db(), ids + from, slice, selected, addRow);
        if (from + slice < count && sinceEvents.elapsed() >= kEventsAfterMs) {
            if (sinceFill.elapsed() >= kLoadingAfterMs) {
                disabling.beforePainting();
                m_widgets.progressBar->setVisible(true);
            }
            m_widgets.progressBar->setValue(int(std::min<qint64>(qint64(rows.count()), INT_MAX)));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceEvents.restart();
        }
    }
    m_widgets.list->rows()->setRows(std::move(rows));
    m_widgets.progressBar->setVisible(false);
}

void MainSupplierList::updatePagingCommands() {
    const SupplierListQuery::PagingState state =
        SupplierListQuery::pagingState(m_place.currPage, m_place.pageCount);
    for (MainCommand which : {MainCommand::PagePrevious, MainCommand::ToolPrevious})
        m_commands.enableCommand(which, state.previous);
    for (MainCommand which : {MainCommand::PageNext, MainCommand::ToolNext})
        m_commands.enableCommand(which, state.next);
    m_commands.enableCommand(MainCommand::PageFirst, state.first);
    m_commands.enableCommand(MainCommand::PageLast, state.last);
}

void MainSupplierList::changeModeToSenior() {
    m_widgets.searchBar->setMode(SupplierListFilter::AdvancedSearch);
}

void MainSupplierList::resetSearch() {
    m_widgets.searchBar->setMode(SupplierListFilter::AllSuppliers);
    m_widgets.searchBar->setWord({});
    m_ignoreComboClick = true;
    m_widgets.searchBar->filterBox()->setCurrentIndex(0);
    m_ignoreComboClick = false;
}

void MainSupplierList::pageCommand(int index) {
    if (const std::optional<qint64> page = pageCommandTarget(index, m_place.currPage, m_place.pageCount, 1))
        showListAt(*page);
}

void MainSupplierList::filterChosen(int index) {
    if (m_ignoreComboClick)
        return;
    if (m_widgets.searchBar->mode() == SupplierListFilter::AdvancedSearch) {
        m_place.currBig = m_place.currSmall = 0;
        emit advancedSearchLeft();
        return;
    }
    if (m_widgets.searchBar->chooseFilter(index))
        showListAt(1);
}

void MainSupplierList::rowsPerPageChosen(qint64 rows) {
    if (m_ignoreComboClick)
        return;
    QComboBox* box = m_widgets.searchBar->rowsPerPageBox();
    box->setEnabled(false);
    m_session.settings().perPageMain = qint32(rows);
    showListAt(1);
    box->setEnabled(true);
    box->setFocus();
}

void MainSupplierList::wordEmptied() {
    if (!m_loading)
        showListAt(1);
}

int MainSupplierList::rowCount() const {
    return m_widgets.list->rows()->rowCount();
}

qint64 MainSupplierList::rowId(int row) const {
    return m_widgets.list->rows()->idAt(row - 1);
}

void MainSupplierList::selectRow(qint64 row) {
    if (row >= 1 && row <= rowCount())
        m_widgets.highlight->setPosition(row);
}

void MainSupplierList::onCurrentChanged() {
    const qint64 row = m_widgets.highlight->position();
    m_place.currItem = row >= 1 || rowCount() > 0 ? row : -1;
    emit highlightMoved();
}

QList<qint64> MainSupplierList::selectedIds() const {
    // A row counts by its first column: the icon views select no other.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : m_widgets.list->selectionModel()->selection()) {
        if (range.left() == 0)
            for (int row = range.top(); row <= range.bottom(); ++row)
                rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<qint64> ids;
    ids.reserve(qsizetype(rows.size()));
    for (const int row : rows)
        ids << rowId(row + 1);
    return ids;
}

void MainSupplierList::refreshShownRows() {
    // The list is refreshed under a pseudo-modal window, which keeps this one disabled.
    const bool wasEnabled = m_window->isEnabled();
    const qint64 previous = m_place.currItem;
    showListAt(m_place.currPage);
    if (previous >= 1 && previous <= rowCount()) {
        selectRow(previous);
        emit highlightMoved();
    }
    m_window->setEnabled(wasEnabled);
}

void MainSupplierList::chooseColumns() {
    try {
        saveListColumns(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), m_widgets.list);
        if (!frmSelCol::SelCol(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), m_window))
            return;
        const qint64 previous = m_place.currItem;
        loadListColumns(m_session.db(), m_session.userName(), QStringLiteral("Supplier"), m_widgets.list);
        showListAt(m_place.currPage);
        if (previous >= 1 && previous <= rowCount())
            selectRow(previous);
        m_widgets.list->setFocus();
    } catch (const AppError& error) {
        reportError(m_session, error,
                    {QStringLiteral("主窗体-选择列详细信息"), QString(), m_window, ReportVariant::Full});
    }
}

qint64 MainSupplierList::currentRowId() const {
    if (rowCount() == 0 || m_place.currItem < 1 || m_place.currItem > rowCount())
        return 0;
    return rowId(int(m_place.currItem));
}

std::optional<qint64> MainSupplierList::stepTo(bool previous) {
    const QModelIndex row =
        SteppedList::stepHighlight(m_widgets.list, m_place.currItem, m_place.oldItem, previous);
    if (!row.isValid())
        return std::nullopt;
    return row.data(Qt::UserRole).toLongLong();
}

void MainSupplierList::showListKeepingRow() {
    const qint64 row = m_place.currItem;
    showListAt(m_place.currPage);
    const QAbstractItemModel* model = m_widgets.list->model();
    QItemSelectionModel* selection = m_widgets.list->selectionModel();
    const int rows = model->rowCount();
    if (rows > 1 && row > 1 && row <= rows) {
        selection->select(model->index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        const QModelIndex item = model->index(int(row - 1), 0);
        selection->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
        selection->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_place.currItem = row;
    }
}

void MainSupplierList::showSearchResult(const SupplierSearch& conditions) {
    m_place.SQL = SupplierListFilter::Scope::ofAdvancedSearch(conditions);
    changeModeToSenior();
    showListAt(1);
}
