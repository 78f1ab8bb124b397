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
// The rows are read by the list's own query in the export's order, one statement;
// or, for rows past what the export holds at once, by their ids (read in that
// order in the same read transaction), a batch per statement.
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
    // Hands the rows to `visit` in the export's order as one statement reads them;
    // `visit` returns false to stop. betweenBatches is told every kBatchRows rows.
    void forEachListedRow(Database& db, const std::function<bool(const RowView& row)>& visit) const;
    // The rows' ids in the export's order.
    std::vector<qint64> rowIds(Database& db) const;
    // Hands the rows of `ids` to `visit` in that order as they are read, none
    // kept, each with the table's columns and maybe its rowid after them; `visit`
    // returns false to stop. A row deleted since its id was read is
    // skipped; a row changed since is read as it is now, even when it no longer
    // meets the list's condition: the export holds the rows the list held.
    // `idsBefore`: how many of the export's ids came before `ids` (told to betweenBatches).
    void forEachRow(Database& db, const std::vector<qint64>& ids,
                    const std::function<bool(const RowView& row)>& visit, qint64 idsBefore = 0) const;

    // Called between two batches of rows with the number of rows read so far: lets
    // a test change the file mid-export.
    std::function<void(qint64 idsRead)> betweenBatches;

private:
    // `idsSql` and `rowsSql` are queries of the list's own store that select the
    // rowids of `table`'s rows and the rows in the export's order, with their bound values.
    static ExportSource ofStoreQuery(QString table, QString idsSql, QString rowsSql, QVariantList values);

    QString m_table;
    QString m_idsSql;
    QString m_rowsSql;
    QVariantList m_values;
};
