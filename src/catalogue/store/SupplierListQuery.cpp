/*
 * Turns a SqlQuery into counts, pages and rows of the Supplier table, and gives the small lookups
 * the list needs around them. A caller counts with count(), turns that total into a Page with
 * page(), then reads either the rows through readPage() or the IDs through pageIds(). In the
 * second case the columns come through forEachSupplier(), with names from supplierColumns(). Both
 * page readers count late pages from the highest ID down, so the total passed in must be the one
 * count() gave for the same query.
 */
#include "SupplierListQuery.h"

#include "PageCacheWarmer.h"
#include "RowsById.h"

#include <algorithm>

namespace SupplierListQuery {

const QList<SearchField>& searchFields() {
    static const QList<SearchField> fields = {
        {QStringLiteral("供应商名称"), QStringLiteral("Name")},
        {QStringLiteral("编号"), QStringLiteral("Code")},
        {QStringLiteral("企业性质"), QStringLiteral("copProperty")},
        {QStringLiteral("税务登记证"), QStringLiteral("taxNo")},
        {QStringLiteral("开户银行"), QStringLiteral("Bank")},
        {QStringLiteral("银行账号"), QStringLiteral("bankAccount")},
        {QStringLiteral("法定代表人"), QStringLiteral("copoPerson")},
        {QStringLiteral("法人职务"), QStringLiteral("copoPersonDuty")},
        {QStringLiteral("董事长"), QStringLiteral("Chairman")},
        {QStringLiteral("营业执照号"), QStringLiteral("ZhuCeHao")},
        {QStringLiteral("联系地址"), QStringLiteral("Address")},
        {QStringLiteral("邮政编码"), QStringLiteral("Zip")},
        {QStringLiteral("公司电话"), QStringLiteral("Tel1")},
        {QStringLiteral("公司传真"), QStringLiteral("Fax1")},
        {QStringLiteral("网址"), QStringLiteral("Http")},
        {QStringLiteral("联系人"), QStringLiteral("contactPerson")},
        {QStringLiteral("联系人职务"), QStringLiteral("contactPersonDuty")},
        {QStringLiteral("联系人电话"), QStringLiteral("Tel2")},
        {QStringLiteral("联系人手机"), QStringLiteral("Mobile")},
        {QStringLiteral("联系人邮箱"), QStringLiteral("Email")},
        {QStringLiteral("联系人传真"), QStringLiteral("Fax2")},
        {QStringLiteral("自定义1"), QStringLiteral("U1")},
        {QStringLiteral("自定义2"), QStringLiteral("U2")},
        {QStringLiteral("自定义3"), QStringLiteral("U3")},
        {QStringLiteral("自定义4"), QStringLiteral("U4")},
        {QStringLiteral("自定义5"), QStringLiteral("U5")},
        {QStringLiteral("自定义6"), QStringLiteral("U6")},
        {QStringLiteral("公司简介"), QStringLiteral("Introduce")},
        {QStringLiteral("公司经营范围"), QStringLiteral("Bound")},
        {QStringLiteral("备注信息"), QStringLiteral("Memo")},
    };
    return fields;
}

// A linear scan over the menu. An unknown or empty column gives false, which keeps any other text
// out of the SQL.
bool isSearchField(const QString& column) {
    for (const SearchField& field : searchFields()) {
        if (field.column == column)
            return true;
    }
    return false;
}

Page page(qint64 total, qint64 perPage, qint64 requestedPage) {
    Page result;
    // With no rows or no page size, the default Page stays: one page, page 1, no rows.
    if (total <= 0 || perPage <= 0)
        return result;
    // Rounds up, then clamps. For example, total 250 and perPage 100 give 3 pages; a request for
    // page 7 becomes page 3, offset 200, and rows min(100, 50) = 50.
    result.pageCount = total / perPage + (total % perPage ? 1 : 0);
    result.page = std::clamp<qint64>(requestedPage, 1, result.pageCount);
    result.offset = (result.page - 1) * perPage;
    result.rows = std::min(perPage, total - result.offset);
    return result;
}

// Counts over the same FROM clause, condition and bound parameters that the page readers use.
qint64 count(Database& db, const SqlQuery& query) {
    return db
        .query(QStringLiteral("SELECT count(*) AS n ") + query.from() + QStringLiteral(" WHERE ") +
                   query.where,
               query.params)
        .integer(0, QStringLiteral("n"));
}

std::vector<qint64> pageIds(Database& db, const SqlQuery& query, qint64 total, const Page& page) {
    std::vector<qint64> ids;
    // A page with no rows, as page() gives for an empty total, reads nothing.
    if (page.rows <= 0)
        return ids;
    // Pages past the middle are counted from the newest end, so that no read
    // skips more than half the rows.
    const bool fromNewest = page.offset > total / 2;
    QVariantList params = query.params;
    // LIMIT then OFFSET are bound after the query's own parameters, matching the placeholders'
    // order. For example, with total 1000 and offset 700 (above 500) the read runs ID DESC with
    // OFFSET 1000 - 700 - 100 = 200 and LIMIT 100; reversing afterwards restores ascending order.
    params << page.rows << (fromNewest ? total - page.offset - page.rows : page.offset);
    ids.reserve(size_t(page.rows));
    db.forEachRowView(
        QStringLiteral("SELECT ID ") + query.from() + QStringLiteral(" WHERE ") + query.where +
            (fromNewest ? QStringLiteral(" ORDER BY ID DESC") : QStringLiteral(" ORDER BY ID ASC")) +
            QStringLiteral(" LIMIT ? OFFSET ?"),
        params, [&ids](const RowView& row) {
            ids.push_back(row.integer(0));
            return true;
        });
    if (fromNewest)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

QStringList supplierColumns(Database& db) {
    static quint64 openingId = 0;
    static QStringList columns;
    if (openingId != db.openingId()) {
        columns.clear();
        db.forEachRowView(QStringLiteral("PRAGMA table_info(Supplier)"), {}, [](const RowView& row) {
            columns << QString::fromUtf8(row.utf8(1));
            return true;
        });
        openingId = db.openingId();
    }
    return columns;
}

void forEachSupplier(Database& db, const qint64* ids, size_t count, const QStringList& columns,
                     const std::function<void(const RowView& row)>& visit) {
    if (count == 0)
        return;
    const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM Supplier WHERE ");
    const auto each = [&visit](const RowView& row) {
        visit(row);
        return true;
    };
    // A run of consecutive IDs is one range of the table; anything else a list of IDs.
    if (ids[count - 1] - ids[0] == qint64(count) - 1) {
        db.forEachRowView(select + QStringLiteral("ID BETWEEN ? AND ? ORDER BY ID ASC"),
                          {ids[0], ids[count - 1]}, each);
        return;
    }
    forEachRowOfIds(db, select + QStringLiteral("ID IN (%1) ORDER BY ID ASC"), ids, count, visit);
}

RecordSet readPage(Database& db, const SqlQuery& query, qint64 total, const Page& page) {
    if (page.rows <= 0)
        return {};
    // First the IDs that bound the page, through the narrow paging index; pages
    // past the middle are counted from the newest end so that no read skips
    // more than half the rows. Then the page's rows themselves, by ID range.
    const bool fromNewest = page.offset > total / 2;
    QVariantList params = query.params;
    params << page.rows << (fromNewest ? total - page.offset - page.rows : page.offset);
    const RecordSet ids =
        db.query(QStringLiteral("SELECT ID ") + query.from() + QStringLiteral(" WHERE ") + query.where +
                     (fromNewest ? QStringLiteral(" ORDER BY ID DESC") : QStringLiteral(" ORDER BY ID ASC")) +
                     QStringLiteral(" LIMIT ? OFFSET ?"),
                 params);
    if (ids.isEmpty())
        return {};
    // In DESC order the last row read holds the lowest ID, so the positions of first and last
    // swap.
    const qint64 first = ids.integer(fromNewest ? ids.rowCount() - 1 : 0, QStringLiteral("ID"));
    const qint64 last = ids.integer(fromNewest ? 0 : ids.rowCount() - 1, QStringLiteral("ID"));
    // The range's two parameters come before the query's, as BETWEEN stands before the query's
    // condition in the text. Repeating the condition drops rows inside the ID range that the query
    // does not find.
    QVariantList rangeParams{first, last};
    rangeParams += query.params;
    return db.query(QStringLiteral("SELECT * FROM Supplier WHERE ID BETWEEN ? AND ? AND (") + query.where +
                        QStringLiteral(") ORDER BY ID ASC"),
                    rangeParams);
}

PagingState pagingState(qint64 page, qint64 pageCount) {
    PagingState state;
    // With one page or none, every command stays off. Otherwise page 1 of 3 enables only next and
    // last, and a page past the end counts as the last.
    if (pageCount <= 1)
        return state;
    const bool atFirst = page <= 1;
    const bool atLast = page >= pageCount;
    state.previous = state.first = !atFirst;
    state.next = state.last = !atLast;
    return state;
}

QHash<QString, QHash<qint64, QString>> referenceNames(Database& db, const QStringList& columnKeys) {
    static const QHash<QString, QString> tables = {{"moneyType", "moneyType"},
                                                   {"Province", "Province"},
                                                   {"City", "City"},
                                                   {"bigClass", "BigClass"},
                                                   {"smallClass", "SmallClass"}};
    QHash<QString, QHash<qint64, QString>> lookups;
    for (const QString& key : columnKeys) {
        const QString table = tables.value(key);
        // Keys with no reference table, and keys already read, are skipped, so a repeated key
        // costs no second query.
        if (table.isEmpty() || lookups.contains(key))
            continue;
        const RecordSet rows = db.query(QStringLiteral("SELECT ID, Name FROM ") + table);
        QHash<qint64, QString>& names = lookups[key];
        for (qint64 row = 0; row < rows.rowCount(); ++row)
            names.insert(rows.integer(row, QStringLiteral("ID")), rows.text(row, QStringLiteral("Name")));
    }
    return lookups;
}

void prepareShowAll(QObject* window, std::function<Database*()> connection, qint64 rows) {
    // A step is what a click may wait for behind it. 200 whole suppliers took up to
    // 15 ms of the processor, 60 to 100 ms with every core busy: 50 take a quarter.
    PageCacheWarmer::start(window, std::move(connection),
                           QStringLiteral("SELECT ID, * FROM Supplier WHERE ID > ? ORDER BY ID LIMIT ?"), 50,
                           rows);
}

} // namespace SupplierListQuery
