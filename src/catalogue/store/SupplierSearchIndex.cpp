#include "SupplierSearchIndex.h"

#include "AppState.h"
#include "AsciiCase.h"
#include "ChangedRowsMerge.h"
#include "CopyBudget.h"
#include "Database.h"
#include "LoweredReaders.h"
#include "RowsById.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <future>
#include <optional>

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

// The copy's budget: 73 MB hold 1,000,000 suppliers. A register past it is not held, and
// the list asks the database.
constexpr qint64 kBudgetRows = 1'300'000;
constexpr qint64 kBudgetBytes = qint64(96) << 20;

// Bytes of name and code a supplier takes, as the first guess for the text store.
constexpr qint64 kTextPerRow = 48;

using Row = SupplierSearchIndex::Row;
static_assert(sizeof(Row) == 24, "a million rows take 24 MB");
using Part = SupplierSearchIndex::Part;
using Table = SupplierSearchIndex::Table;

void appendText(Part& part, const std::pair<const char*, int>& text) {
    const size_t start = part.text.size();
    part.text.append(text.first, size_t(text.second));
    AsciiCase::lower(part.text.data() + start, part.text.data() + part.text.size());
}

// One row as the columns of kColumns give it, its texts appended to the part's;
// false when it does not fit the memory layout (the index then stands aside and
// the list asks the database).
bool readRow(const RowView& view, Part& part, Row& row) {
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
    row.text = quint32(part.text.size());
    const auto name = view.utf8View(6);
    row.nameLength = quint16(name.second);
    appendText(part, name);
    const auto code = view.utf8View(7);
    row.codeLength = quint16(code.second);
    appendText(part, code);
    return bigClass == row.bigClass && smallClass == row.smallClass && name.second == row.nameLength &&
           code.second == row.codeLength && part.text.size() < SupplierSearchIndex::kMaxPartText;
}

// The rows with IDs from `first` to `last`, read in short transactions; nothing
// when a row does not fit or the load was cancelled.
std::optional<Part> loadRange(Database& reader, const std::atomic<bool>& cancel, qint64 first, qint64 last,
                              CopyBudget& budget) {
    // Each page is read once: a large cache would only hold memory.
    reader.query(QStringLiteral("PRAGMA cache_size = -2048"));
    Part part;
    part.last = last;
    // Room for every ID of the range at once (they are dense in practice): growing
    // step by step would leave the heap full of holes the size of the register.
    const qint64 expected = std::clamp<qint64>(last - first + 1, 0, kBudgetRows);
    part.rows.reserve(size_t(expected));
    part.text.reserve(size_t(expected) * kTextPerRow);
    qint64 after = first - 1;
    for (;;) {
        int read = 0;
        bool fits = true;
        bool givenBack = false;
        const qint64 before = qint64(part.rows.size() * sizeof(Row) + part.text.size());
        reader.forEachRowView(kColumns + QStringLiteral(" WHERE ID > ? AND ID <= ? ORDER BY ID LIMIT ?"),
                              {after, last, kLoadChunk}, [&](const RowView& view) {
                                  Row row;
                                  fits = readRow(view, part, row);
                                  part.rows.push_back(row);
                                  after = row.id;
                                  ++read;
                                  return fits && !(givenBack = LoweredReaders::giveBackWanted());
                              });
        if (!fits || cancel ||
            !budget.charge(qint64(part.rows.size() * sizeof(Row) + part.text.size()) - before))
            return std::nullopt;
        // Given back to a thread of the program that waits for the file: read on from
        // the last row read, in a transaction of its own.
        if (read < kLoadChunk && !givenBack)
            break;
    }
    // The first guess of the texts' size may have been well above them.
    if (part.text.capacity() - part.text.size() > part.text.size() / 8 + 4096)
        part.text.shrink_to_fit();
    return part;
}

// The whole register, read in ID ranges by several connections at once (the
// decryption, not the disk, sets the pace). The ranges stay parts of their own.
Table loadTable(const std::function<void(Database&)>& open, const std::atomic<bool>& cancel) {
    Database reader;
    open(reader);
    const auto [first, last] =
        idSpan(reader, QStringLiteral("Supplier")).value_or(std::pair<qint64, qint64>(0, -1));
    Table whole;
    if (first == LLONG_MIN)
        return whole; // not usable: the ranges below count from first - 1
    if (last < first) {
        whole.parts.emplace_back();
    } else {
        const qint64 span = last - first + 1;
        CopyBudget budget(kBudgetRows, kBudgetBytes);
        if (!budget.rowsFit(reader, QStringLiteral("Supplier"), span))
            return whole;
        std::optional<std::vector<Part>> parts =
            readRangesAtOnce<Part>(reader, open, first, span, loadingConnections(span, kSplitSpan),
                                   [&cancel, &budget](Database& db, qint64 from, qint64 to) {
                                       return loadRange(db, cancel, from, to, budget);
                                   });
        if (!parts)
            return {};
        whole.parts = std::move(*parts);
    }
    whole.parts.back().last = LLONG_MAX;
    whole.usable = true;
    return whole;
}

bool containsWord(const std::string& text, quint32 start, quint32 length, const QByteArray& word) {
    if (length < quint32(word.size()) || word.isEmpty())
        return false;
    return memmem(text.data() + start, length, word.constData(), size_t(word.size())) != nullptr;
}

// Brings one part up to date: `changed` are the changed IDs the part takes,
// `fresh` their rows as they are now (a row missing was deleted), their texts in
// `freshText`.
void applyToPart(Part& part, const qint64* changed, const qint64* changedEnd, const Row* fresh,
                 const Row* freshEnd, const std::string& freshText) {
    std::vector<Row> incoming(fresh, freshEnd);
    // Texts move from the fresh rows' store to the part's own.
    for (Row& row : incoming) {
        const quint32 start = quint32(part.text.size());
        part.text.append(freshText, row.text, size_t(row.nameLength) + row.codeLength);
        row.text = start;
    }
    mergeChangedRows(part.rows, changed, changedEnd, incoming,
                     [&part](const Row& row) { part.unusedText += row.nameLength + row.codeLength; });

    // Texts of replaced rows are dropped once they take half the store.
    if (part.unusedText > part.text.size() / 2) {
        std::string compact;
        compact.reserve(part.text.size() - part.unusedText);
        for (Row& row : part.rows) {
            const quint32 start = quint32(compact.size());
            compact.append(part.text, row.text, size_t(row.nameLength) + row.codeLength);
            row.text = start;
        }
        part.text.swap(compact);
        part.unusedText = 0;
    }
}

// Reads the changed rows (ascending, distinct) again into the parts that take them.
void applyChanges(Database& db, Table& table, const std::vector<qint64>& changed) {
    // The changed rows as they are now; a row not read back was deleted.
    Part fresh;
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
    const qint64* changedAt = changed.data();
    const qint64* changedEnd = changed.data() + changed.size();
    const Row* freshAt = fresh.rows.data();
    const Row* freshEnd = fresh.rows.data() + fresh.rows.size();
    for (Part& part : table.parts) {
        const qint64* changedTo = std::upper_bound(changedAt, changedEnd, part.last);
        const Row* freshTo = std::upper_bound(freshAt, freshEnd, part.last,
                                              [](qint64 key, const Row& row) { return key < row.id; });
        if (changedTo != changedAt)
            applyToPart(part, changedAt, changedTo, freshAt, freshTo, fresh.text);
        if (part.text.size() >= SupplierSearchIndex::kMaxPartText)
            table.usable = false;
        changedAt = changedTo;
        freshAt = freshTo;
    }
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
    size_t bytes = m_cachedIds ? m_cachedIds->capacity() * sizeof(qint64) : 0;
    for (const Part& part : m_held.table().parts)
        bytes += part.rows.capacity() * sizeof(Row) + part.text.capacity();
    return bytes;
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
    // Without a word or a class most rows match (the whole register once the search
    // word is cleared): room for all at once, not a million numbers copied as the
    // list grows.
    if (word.isEmpty() && !filter.bigClass && !filter.smallClass) {
        size_t rows = 0;
        for (const Part& part : m_held.table().parts)
            rows += part.rows.size();
        ids->reserve(rows);
    }
    if (fits(filter.bigClass) && fits(filter.smallClass)) {
        for (const Part& part : m_held.table().parts) {
            for (const Row& row : part.rows) {
                if (filter.bigClass && row.bigClass != *filter.bigClass)
                    continue;
                if (filter.smallClass && row.smallClass != *filter.smallClass)
                    continue;
                if ((filter.state == Filter::EnabledOnly && !row.enabled) ||
                    (filter.state == Filter::PausedOnly && !row.paused) ||
                    (filter.state == Filter::DrawableOnly && !row.drawable))
                    continue;
                if (!word.isEmpty() &&
                    !(byName ? containsWord(part.text, row.text, row.nameLength, word)
                             : containsWord(part.text, row.text + row.nameLength, row.codeLength, word)))
                    continue;
                ids->push_back(row.id);
            }
        }
    }
    m_cachedFilter = filter;
    m_cachedVersion = m_held.version();
    m_cachedIds = std::move(ids);
    return m_cachedIds;
}
