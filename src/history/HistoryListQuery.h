#pragma once

#include "ProjectListFilter.h"
#include "RecordSet.h"

#include <QList>
#include <QString>

class Database;
class QObject;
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

// Rows `offset` to `offset + rows - 1` of the filter in the list's order (newest first).
RecordSet readPage(Database& db, const ProjectListFilter& filter, qint64 total, qint64 offset, qint64 rows);

// Reads the projects into the session's page cache while `window` is idle, so
// that its first quick search, which reads every project, finds them decrypted.
void prepareFirstSearch(QObject* window, const Session& session);

// A column of the list as a page fills it: which value of the page's rows it
// shows and how, found once per page from the column's key.
struct ListCell {
    enum Format { Value, Text, Trimmed, ArchiveMark };
    Format format = Value;
    int column = -1; // in the page's rows; -1 when they lack it (reading it then fails)
    QString name;
};
ListCell listCell(const RecordSet& rows, const QString& key);

// The text of one cell; `row` is a row of the Project table.
QString cellText(const RecordSet& rows, qint64 row, const ListCell& cell);

} // namespace HistoryListQuery
