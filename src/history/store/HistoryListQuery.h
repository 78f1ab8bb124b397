#pragma once

#include "ProjectListFilter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

class Database;
class QObject;
class RowView;
class Session;

// How the history list narrows the projects and reads one page of them.
namespace HistoryListQuery {

// The list's filters, as the filter names them.
using enum ProjectListFilter::ListMode;

struct SearchField {
    QString caption;
    QString column;
};
// The columns the quick search can look in, with their initial menu texts.
const QList<SearchField>& searchFields();
bool isSearchField(const QString& column);

// The status text of a list mode ("显示全部", "未归档的", "已归档的", "高级搜索").
QString modeText(int listMode);

qint64 countRows(Database& db, const ProjectListFilter& filter);

// A column of the list as a page reads it: the Project column it shows and how.
struct ListCell {
    enum Format { Value, Text, Trimmed, ArchiveMark };
    Format format = Value;
    QString column; // of Project, as the list's column key names it
};
ListCell listCell(const QString& key);

// Reads rows `offset` to `offset + rows - 1` of the filter in the list's order
// (newest first), only the columns the list shows, and hands each row to
// `visit` in place: column 0 the project number, column 1 whether it is
// archived, then one column per cell of `cells` in turn. A cell whose key names
// no column of Project fails, with the error of reading a column by a name the
// rows lack.
void forEachPageRow(Database& db, const ProjectListFilter& filter, qint64 total, qint64 offset, qint64 rows,
                    const std::vector<ListCell>& cells, const std::function<void(const RowView& row)>& visit);

// The text of a cell of `format`, column `column` of `row`, as UTF-8 in place:
// valid until the row's next column is read or `scratch` changes.
std::string_view cellUtf8(const RowView& row, int column, ListCell::Format format, QByteArray& scratch);

// Reads the projects into the session's page cache while `window` is idle, so
// that its first quick search, which reads every project, finds them decrypted.
void prepareFirstSearch(QObject* window, const Session& session);

} // namespace HistoryListQuery
