#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class Database;
class RowView;
struct LogQuery;
struct ProjectListFilter;
struct SupplierListFilter;

// The rows an export writes, in the workbook's order. The statements come from
// the store that owns the list: each list hands over its typed filter, which
// its store turns into bound SQL.
//
// The rows are read in two steps: first the rows' ids in the export's order (one
// short read), then the rows by id, a batch per statement. The caller holds both
// steps in one read transaction when the export must show one state of the file.
class ExportSource {
public:
    // Rows read by one statement: two bound values a row, within the 999 a statement takes.
    static constexpr int kBatchRows = 400;

    // No list: nothing to export.
    ExportSource() = default;
    // Every supplier the supplier list's filter selects, the oldest first.
    static ExportSource ofSuppliers(const SupplierListFilter& filter);
    // Every entry of the log viewer's query (a user below level 3 sees only the
    // own entries), the first entry first.
    static ExportSource ofLog(const LogQuery& query);
    // Every project the history window's filter shows on any page (a junior
    // operator's own projects only), the oldest draw first.
    static ExportSource ofProjects(const ProjectListFilter& filter);

    bool isEmpty() const { return m_idsSql.isEmpty(); }
    // The rows' ids in the export's order.
    std::vector<qint64> rowIds(Database& db) const;
    // Hands the rows of `ids` to `visit` in that order as they are read, none
    // kept; `visit` returns false to stop. A row deleted since its id was read is
    // skipped; a row changed since is read as it is now, even when it no longer
    // meets the list's condition: the export holds the rows the list held.
    // `idsBefore`: how many of the export's ids came before `ids` (told to betweenBatches).
    void forEachRow(Database& db, const std::vector<qint64>& ids,
                    const std::function<bool(const RowView& row)>& visit, qint64 idsBefore = 0) const;

    // Called between two batches, while no statement is open, with the number
    // of ids read so far: lets a test change the file mid-export.
    std::function<void(qint64 idsRead)> betweenBatches;

private:
    // `idsSql` is a query of the list's own store that selects the rowids of
    // `table`'s rows in the export's order, with its bound values.
    static ExportSource ofStoreQuery(QString table, QString idsSql, QVariantList values);

    QString m_table;
    QString m_idsSql;
    QVariantList m_values;
};
