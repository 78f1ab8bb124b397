#include "SupplierSearchIndex.h"

#include "AppState.h"
#include "AsciiCase.h"
#include "ChangedRowsMerge.h"
#include "Database.h"
#include "RowsById.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <future>

namespace {

// The columns as the list's query compares them: the state as its two tests,
// the texts as LIKE reads them.
const QString kColumns = QStringLiteral(
    "SELECT ID, bigClass, smallClass, Enabled <> 0, Enabled = 0, Enabled = 1, CAST(Name AS TEXT), "
    "CAST(Code AS TEXT) FROM Supplier");

// Rows per read while loading: each read is a short transaction of its own, so a
// load never keeps the program's own saving waiting long.
constexpr int kLoadChunk = 50000;

// A register whose IDs span this many or more is read in parts, by several connections.
constexpr qint64 kSplitSpan = 200000;

// Bytes of name and code a supplier takes, as the first guess for the text store.
constexpr qint64 kTextPerRow = 48;

// Changes beyond this many are merged in one pass instead of one by one.

void appendText(SupplierSearchIndex::Table& table, const std::pair<const char*, int>& text) {
    const size_t start = table.text.size();
    table.text.append(text.first, size_t(text.second));
    AsciiCase::lower(table.text.data() + start, table.text.data() + table.text.size());
}

// One row as the columns of kColumns give it; false when it does not fit the
// memory layout (the index then stands aside and the list asks the database).
bool readRow(const RowView& view, SupplierSearchIndex::Table& table, SupplierSearchIndex::Row& row) {
    row.id = view.integer(0);
    const qint64 bigClass = view.integer(1);
    const qint64 smallClass = view.integer(2);
    row.bigClass = qint32(bigClass);
    row.smallClass = qint32(smallClass);
    row.enabled = view.integer(3) != 0;
    row.paused = view.integer(4) != 0;
    row.drawable = view.integer(5) != 0;
    // Null never matches LIKE, and neither does an empty text: both are held as
    // no text. Name and Code are never Null in this register.
    row.text = quint32(table.text.size());
    const auto name = view.utf8View(6);
    row.nameLength = quint16(name.second);
    appendText(table, name);
    const auto code = view.utf8View(7);
    row.codeLength = quint16(code.second);
    appendText(table, code);
    return bigClass == row.bigClass && smallClass == row.smallClass && name.second == row.nameLength &&
           code.second == row.codeLength && table.text.size() < UINT_MAX;
}

// The rows with IDs from `first` to `last`, read in short transactions.
SupplierSearchIndex::Table loadRange(Database& reader, const std::atomic<bool>& cancel, qint64 first,
                                     qint64 last) {
    // Each page is read once: a large cache would only hold memory.
    reader.query(QStringLiteral("PRAGMA cache_size = -2048"));
    SupplierSearchIndex::Table table;
    // Room for every ID of the range at once (they are dense in practice): growing
    // step by step would leave the heap full of holes the size of the register.
    const qint64 expected = std::min<qint64>(last - first + 1, 4000000);
    table.rows.reserve(size_t(std::max<qint64>(expected, 0)));
    table.text.reserve(size_t(std::max<qint64>(expected, 0)) * kTextPerRow);
    qint64 after = first - 1;
    for (;;) {
        int read = 0;
        bool fits = true;
        reader.forEachRowView(kColumns + QStringLiteral(" WHERE ID > ? AND ID <= ? ORDER BY ID LIMIT ?"),
                              {after, last, kLoadChunk}, [&](const RowView& view) {
                                  SupplierSearchIndex::Row row;
                                  fits = readRow(view, table, row);
                                  table.rows.push_back(row);
                                  after = row.id;
                                  ++read;
                                  return fits;
                              });
        if (!fits || cancel)
            return {};
        if (read < kLoadChunk)
            break;
    }
    table.usable = true;
    return table;
}

// The whole register, read in ID ranges by several connections at once (the
// decryption, not the disk, sets the pace).
SupplierSearchIndex::Table loadTable(const std::function<void(Database&)>& open,
                                     const std::atomic<bool>& cancel) {
    Database reader;
    open(reader);
    const auto [first, last] =
        idSpan(reader, QStringLiteral("Supplier")).value_or(std::pair<qint64, qint64>(0, -1));
    SupplierSearchIndex::Table whole;
    if (first == LLONG_MIN)
        return whole; // not usable: the ranges below count from first - 1
    if (last < first) {
        whole.usable = true;
        return whole;
    }
    const qint64 span = last - first + 1;
    const int parts = loadingConnections(span, kSplitSpan);
    std::vector<std::future<SupplierSearchIndex::Table>> others;
    const auto bound = [&](int part) { return first + qint64(double(span) * part / parts); };
    for (int part = 1; part < parts; ++part) {
        others.push_back(
            std::async(std::launch::async, [&open, &cancel, from = bound(part), to = bound(part + 1) - 1] {
                Database partReader;
                open(partReader);
                return loadRange(partReader, cancel, from, to);
            }));
    }
    std::vector<SupplierSearchIndex::Table> pieces;
    pieces.push_back(loadRange(reader, cancel, first, bound(1) - 1));
    for (auto& other : others)
        pieces.push_back(other.get());

    size_t rows = 0;
    size_t text = 0;
    for (const auto& piece : pieces) {
        if (!piece.usable)
            return {};
        rows += piece.rows.size();
        text += piece.text.size();
    }
    if (text >= UINT_MAX)
        return {};
    whole.rows.reserve(rows);
    whole.text.reserve(text);
    for (auto& piece : pieces) {
        const quint32 shift = quint32(whole.text.size());
        for (SupplierSearchIndex::Row row : piece.rows) {
            row.text += shift;
            whole.rows.push_back(row);
        }
        whole.text += piece.text;
        piece = {};
    }
    whole.usable = true;
    return whole;
}

bool containsWord(const std::string& text, quint32 start, quint32 length, const QByteArray& word) {
    if (length < quint32(word.size()) || word.isEmpty())
        return false;
    return memmem(text.data() + start, length, word.constData(), size_t(word.size())) != nullptr;
}

// Reads the changed rows again into the table.
void applyChanges(Database& db, SupplierSearchIndex::Table& table, const std::vector<qint64>& changed) {
    using Row = SupplierSearchIndex::Row;
    // The changed rows as they are now; a row not read back was deleted.
    SupplierSearchIndex::Table fresh;
    bool fits = true;
    forEachRowOfIds(db, kColumns + QStringLiteral(" WHERE ID IN (%1) ORDER BY ID"), changed.data(),
                    changed.size(), [&](const RowView& view) {
                        Row row;
                        fits = readRow(view, fresh, row) && fits;
                        fresh.rows.push_back(row);
                    });
    if (!fits) {
        table.usable = false;
        return;
    }
    // Texts move from the fresh table's store to the index's own.
    for (Row& row : fresh.rows) {
        const quint32 start = quint32(table.text.size());
        table.text.append(fresh.text, row.text, size_t(row.nameLength) + row.codeLength);
        row.text = start;
    }

    std::vector<Row>& rows = table.rows;
    mergeChangedRows(rows, changed.data(), changed.data() + changed.size(), fresh.rows,
                     [&table](const Row& row) { table.unusedText += row.nameLength + row.codeLength; });

    // Texts of replaced rows are dropped once they take half the store.
    if (table.unusedText > table.text.size() / 2) {
        std::string compact;
        compact.reserve(table.text.size() - table.unusedText);
        for (Row& row : rows) {
            const quint32 start = quint32(compact.size());
            compact.append(table.text, row.text, size_t(row.nameLength) + row.codeLength);
            row.text = start;
        }
        table.text.swap(compact);
        table.unusedText = 0;
    }
    if (table.text.size() >= UINT_MAX)
        table.usable = false;
}

} // namespace

bool SupplierSearchIndex::Filter::operator==(const Filter& other) const {
    return bigClass == other.bigClass && smallClass == other.smallClass && state == other.state &&
           column == other.column && word == other.word;
}

bool SupplierSearchIndex::holdsColumn(const QString& column) {
    return column == u"Name" || column == u"Code";
}

SupplierSearchIndex::SupplierSearchIndex(std::function<Database*()> connection)
    : m_held(QStringLiteral("Supplier"), std::move(connection), &loadTable, &applyChanges) {}

SupplierSearchIndex::~SupplierSearchIndex() = default;

void SupplierSearchIndex::prepare() {
    m_held.prepare();
}

size_t SupplierSearchIndex::memoryBytes() const {
    const Table& table = m_held.table();
    return table.rows.capacity() * sizeof(Row) + table.text.capacity() +
           (m_cachedIds ? m_cachedIds->capacity() * sizeof(qint64) : 0);
}

bool SupplierSearchIndex::isReady() {
    return m_held.isReady();
}

bool SupplierSearchIndex::waitUntilReady() {
    return m_held.waitUntilReady();
}

Readiness SupplierSearchIndex::readiness() {
    return m_held.readiness();
}

void SupplierSearchIndex::whenLoaded(std::function<void()> done) {
    m_held.whenLoaded(std::move(done));
}

std::shared_ptr<const std::vector<qint64>> SupplierSearchIndex::matchingIds(const Filter& filter) {
    if (!m_held.isReady())
        return {};
    if (!filter.word.isEmpty() && !holdsColumn(filter.column))
        return {};
    if (m_cachedIds && m_cachedVersion == m_held.version() && m_cachedFilter == filter)
        return m_cachedIds;

    QByteArray word = filter.word.toUtf8();
    AsciiCase::lower(word.data(), word.data() + word.size());
    const bool byName = filter.column == u"Name";
    // A class outside the held range matches no row.
    const auto fits = [](const std::optional<qint64>& value) {
        return !value || (*value >= INT_MIN && *value <= INT_MAX);
    };
    auto ids = std::make_shared<std::vector<qint64>>();
    if (fits(filter.bigClass) && fits(filter.smallClass)) {
        const Table& table = m_held.table();
        for (const Row& row : table.rows) {
            if (filter.bigClass && row.bigClass != *filter.bigClass)
                continue;
            if (filter.smallClass && row.smallClass != *filter.smallClass)
                continue;
            if ((filter.state == Filter::EnabledOnly && !row.enabled) ||
                (filter.state == Filter::PausedOnly && !row.paused) ||
                (filter.state == Filter::DrawableOnly && !row.drawable))
                continue;
            if (!word.isEmpty() &&
                !(byName ? containsWord(table.text, row.text, row.nameLength, word)
                         : containsWord(table.text, row.text + row.nameLength, row.codeLength, word)))
                continue;
            ids->push_back(row.id);
        }
    }
    m_cachedFilter = filter;
    m_cachedVersion = m_held.version();
    m_cachedIds = std::move(ids);
    return m_cachedIds;
}
