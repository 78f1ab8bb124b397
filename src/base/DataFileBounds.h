#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The bounds of what the program itself writes into a data file: the most rows of
// each table, the longest text of each column, the range of its IDs. A file from
// outside is taken only within them, so that nothing the program builds from it (the
// login's loads, its lists, the memory copies) can grow past what it was made for.
namespace DataFileBounds {

// IDs the program makes: AUTOINCREMENT from 1, held in 32 bits by the memory copies.
// The highest stays well below 2^31-1: a file taken in at it still leaves the rows
// in flight (an import's, a paste's) their IDs inside 32 bits, and every writer
// refuses a row whose ID would pass it, so that the gate takes back what was written.
constexpr qint64 kLowestId = 1;
constexpr qint64 kHighestId = 2'000'000'000;
// Every other whole number the program stores (counts, positions, flags, sizes).
constexpr qint64 kLowestNumber = -2'147'483'648;
constexpr qint64 kHighestNumber = 2'147'483'647;
// The most values one remembered list (one key of Basic) holds: the largest capacity
// the program remembers with (the supplier editor's 500).
constexpr qint64 kMostRememberedPerKey = 500;
// The most values, and the most saved picks, of one lot: what its window lists within
// its time (a lot's picks list opens in about 1.3 s at 100,000).
constexpr qint64 kMostPerLot = 50'000;
// What a line box took before the program bounded it (Qt's own limit): the longest
// text an earlier build could have written into 评标地点 or 签字栏内容.
constexpr int kLineBoxLimit = 32'767;
// The long texts of a supplier (企业简介, 经营范围, 备注): the editor's boxes and the import
// take at most 10,000 characters each.
constexpr int kLongSupplierText = 10'000;
// The long texts the program writes itself (a draw's conditions, a project's description):
// far beyond what it writes.
constexpr int kLongProgramText = 100'000;

enum class Measure { Characters, Bytes }; // Bytes: in the Chinese code page (GBK)

struct TextBound {
    int most = 0;
    Measure measure = Measure::Characters;
};

// The most rows `table` may hold; 0 for a table the program does not know.
qint64 mostRows(const QString& table);
// Stands in for a very large table in tests: while it lives, `table` holds at most
// `rows` rows for the gate and the writers alike.
class RowBoundForTest {
public:
    RowBoundForTest(const QString& table, qint64 rows);
    ~RowBoundForTest();
    RowBoundForTest(const RowBoundForTest&) = delete;
    RowBoundForTest& operator=(const RowBoundForTest&) = delete;

private:
    QString m_table;
};
// The longest text of `table`.`column` that a file may hold: what any build of the
// program let be written there.
TextBound mostText(const QString& table, const QString& column);
// The longest text a window's box takes for `table`.`column` now, in characters as a
// box counts them: below mostText where an earlier build took more than the program
// now writes (a file it wrote stays restorable). A column measured in bytes of the
// Chinese code page gives its bytes (ASCII): what a box cannot count is refused on saving.
int mostTyped(const QString& table, const QString& column);

// The most rows one group of a table holds (the values of one remembered list, the
// values or picks of one lot): what one window lists. `column` names the group; empty
// for a table without such a bound.
struct GroupBound {
    QString column;
    qint64 most = 0;
};
GroupBound mostRowsPerGroup(const QString& table);
// The tables bounded per group, in the order a file is checked.
const QStringList& groupedTables();
// Whether `table`.`column` refers to another row's ID (0 for none) or counts, so
// is never below 0.
bool neverNegative(const QString& table, const QString& column);
// The program's tables, in the order a file is checked.
const QStringList& tables();

} // namespace DataFileBounds
