#include "SupplierDrawIndex.h"

#include "AppState.h"
#include "ChangedRowsMerge.h"
#include "CopyBudget.h"
#include "Database.h"
#include "FoundingDateKey.h"
#include "LoweredReaders.h"
#include "RowsById.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <future>
#include <string_view>
#include <unordered_map>

namespace {

using Column = SupplierDrawIndex::Column;
using Row = SupplierDrawIndex::Row;
using WideNumbers = SupplierDrawIndex::WideNumbers;
static_assert(sizeof(Row) == 48, "a million rows take 48 MB");
using Part = SupplierDrawIndex::Part;
using Table = SupplierDrawIndex::Table;

const char* const kNumberNames[] = {"bigClass", "smallClass", "Province", "City", "Star", "moneyType",
                                    "Pro1",     "Pro2",       "Pro3",     "Pro4", "Pro5", "Pro6"};
const char* const kTextNames[] = {"copProperty", "U1", "U2",        "U3",    "U4",
                                  "U5",          "U6", "Introduce", "Bound", "Memo"};

// The copy's budget for its rows (48 MB at 1,000,000 suppliers); its texts have their own
// limit. A register past it is not held, and the draw and the searches ask the database.
constexpr qint64 kBudgetRows = 1'300'000;
constexpr qint64 kBudgetRowBytes = qint64(80) << 20;

// Positions in the row read by columnsText().
constexpr int kFirstNumber = 2;
constexpr int kMoney = kFirstNumber + int(Column::Money);
constexpr int kPlain = kMoney + 1;
constexpr int kFirstText = kPlain + 1;
constexpr int kFoundType = kFirstText + SupplierDrawIndex::kTextColumns;
constexpr int kFoundPrefix = kFoundType + 1;

// The columns as the draw's query compares them: the enabled test, the numbers,
// whether every number is stored as a number (a text would compare as SQL
// compares texts with numbers, which the memory does not copy), and the texts
// as LIKE reads them; the founding date as the search compares it.
QString columnsText() {
    QString numbers;
    QString plain;
    for (const char* name : kNumberNames) {
        numbers += QStringLiteral(", ") + QLatin1String(name);
        plain += QStringLiteral("typeof(%1) = 'integer' AND ").arg(QLatin1String(name));
    }
    QString texts;
    for (const char* name : kTextNames)
        texts += QStringLiteral(", CAST(%1 AS TEXT)").arg(QLatin1String(name));
    return QStringLiteral("SELECT ID, Enabled = 1") + numbers + QStringLiteral(", Money, ") + plain +
           QStringLiteral("typeof(Money) IN ('integer', 'real')") + texts +
           QStringLiteral(", typeof(foundDate), substr(foundDate, 1, 10) FROM Supplier");
}

// Never destroyed: a load still running while the program ends reads it after
// the destructors of function statics made later than the index's own have run.
const QString& kColumns() {
    static const QString* const text = new QString(columnsText());
    return *text;
}

constexpr int kLoadChunk = 50000;

// The parts a register whose IDs span `span` is read in, each by a connection of
// its own: at most four, since each part keeps spare room for its texts.
int partsFor(qint64 span, qint64 splitSpan) {
    return std::min(loadingConnections(span, splitSpan), 4);
}

qint32 foundedKey(const RowView& view) {
    const auto [type, typeLength] = view.utf8View(kFoundType);
    const std::string_view stored(type, size_t(typeLength));
    if (stored == "null")
        return FoundingDateKey::kNone;
    if (stored == "blob")
        return FoundingDateKey::ofBlob();
    const auto [prefix, length] = view.utf8View(kFoundPrefix);
    return FoundingDateKey::ofText(std::string_view(prefix, size_t(length)));
}

// One row; its texts appended to the part's columns when `holdTexts`. False when
// the row does not fit the memory layout (the index then stands aside and the
// draw asks the database).
bool readRow(const RowView& view, Part& part, bool holdTexts, Row& row) {
    row.id = view.integer(0);
    row.drawable = view.integer(1) != 0;
    bool fits = view.integer(kPlain) != 0;
    WideNumbers wide{row.id, {}};
    bool isWide = false;
    for (int c = 0; c < int(Column::Money); ++c) {
        const qint64 value = view.integer(kFirstNumber + c);
        wide.number[size_t(c)] = qint32(value);
        fits = fits && value == wide.number[size_t(c)];
        const bool narrow = value > SupplierDrawIndex::kWideNumber && value <= 32767;
        row.number[size_t(c)] = narrow ? qint16(value) : SupplierDrawIndex::kWideNumber;
        isWide = isWide || !narrow;
    }
    // Rows are read in ascending ID: the wide numbers stay in order.
    if (isWide)
        part.wideNumbers.push_back(wide);
    row.money = view.real(kMoney);
    row.founded = foundedKey(view);
    if (holdTexts) {
        const quint32 entry = part.texts.append(view, kFirstText);
        row.textEntry = entry;
        fits = fits && entry < SupplierDrawIndex::kMaxTextEntries;
    }
    return fits;
}

void dropTexts(Part& part) {
    part.texts = TextColumns(SupplierDrawIndex::kTextColumns);
    part.unusedEntries = 0;
    part.compactedBytes = 0;
}

// The texts the parts of one load hold together, counted as the parts read them.
// Each part tells its growth a step at a time, so that the threads seldom meet.
struct TextBudget {
    static constexpr size_t kStep = size_t(1) << 20;
    const size_t limit;
    std::atomic<size_t> held{0};
    std::atomic<bool> passed{false};
};

// Counts a part's texts against the load's budget; false once the load's texts
// passed the limit (the part then drops its own).
bool keepsWithin(TextBudget& budget, Part& part, size_t& told) {
    const size_t bytes = part.texts.bytes();
    if (bytes - told >= TextBudget::kStep) {
        budget.held += bytes - told;
        told = bytes;
    }
    if (!budget.passed && budget.held + (bytes - told) <= budget.limit)
        return true;
    budget.passed = true;
    dropTexts(part);
    return false;
}

// The rows with IDs from `first` to `last`, read in short transactions; nothing
// when a row does not fit or the load was cancelled.
std::optional<Part> loadRange(Database& reader, const std::atomic<bool>& cancel, qint64 first, qint64 last,
                              TextBudget& budget, CopyBudget& rowBudget) {
    // Each page is read once: a large cache would only hold memory.
    reader.query(QStringLiteral("PRAGMA cache_size = -2048"));
    Part part;
    part.last = last;
    // Room for every ID of the range at once (they are dense in practice).
    part.rows.reserve(size_t(std::clamp<qint64>(last - first + 1, 0, kBudgetRows)));
    bool holdTexts = !budget.passed;
    size_t told = 0;
    qint64 after = first - 1;
    for (;;) {
        int read = 0;
        bool fits = true;
        bool givenBack = false;
        reader.forEachRowView(kColumns() + QStringLiteral(" WHERE ID > ? AND ID <= ? ORDER BY ID LIMIT ?"),
                              {after, last, kLoadChunk}, [&](const RowView& view) {
                                  Row row;
                                  fits = readRow(view, part, holdTexts, row);
                                  holdTexts = holdTexts && keepsWithin(budget, part, told);
                                  part.rows.push_back(row);
                                  after = row.id;
                                  ++read;
                                  return fits && !(givenBack = LoweredReaders::giveBackWanted());
                              });
        if (!fits || cancel || !rowBudget.charge(qint64(read * sizeof(Row))))
            return std::nullopt;
        // Given back to a thread of the program that waits for the file: read on from
        // the last row read, in a transaction of its own.
        if (read < kLoadChunk && !givenBack)
            break;
        if (holdTexts && part.rows.size() == size_t(kLoadChunk)) {
            // The rest of the range as dense as its first rows, with a sixteenth to
            // spare, within the room reserved for the rows and the limit of the texts.
            const double rows = double(kLoadChunk) * double(last - first + 1) / double(after - first + 1);
            part.texts.reserveLike(size_t(std::min(rows * 17 / 16, double(part.rows.capacity()))),
                                   budget.limit);
        }
    }
    part.texts.releaseSpareRoom();
    return part;
}

void dropTexts(Table& table) {
    table.textsHeld = false;
    for (Part& part : table.parts)
        dropTexts(part);
}

size_t heldTextBytes(const Table& table) {
    size_t bytes = 0;
    for (const Part& part : table.parts)
        bytes += part.texts.bytes();
    return bytes;
}

// The whole register, read in ID ranges by several connections at once (the
// decryption, not the disk, sets the pace). The ranges stay parts of their own.
// The texts are held while all parts' texts together stay within `textLimit`.
Table loadTable(const std::function<void(Database&)>& open, const std::atomic<bool>& cancel, qint64 splitSpan,
                size_t textLimit) {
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
        TextBudget budget{textLimit};
        CopyBudget rowBudget(kBudgetRows, kBudgetRowBytes);
        if (!rowBudget.rowsFit(reader, QStringLiteral("Supplier"), span))
            return whole;
        std::optional<std::vector<Part>> parts =
            readRangesAtOnce<Part>(reader, open, first, span, partsFor(span, splitSpan),
                                   [&cancel, &budget, &rowBudget](Database& db, qint64 from, qint64 to) {
                                       return loadRange(db, cancel, from, to, budget, rowBudget);
                                   });
        if (!parts)
            return {};
        whole.parts = std::move(*parts);
        whole.textsHeld = !budget.passed;
    }
    if (!whole.textsHeld || heldTextBytes(whole) > textLimit)
        dropTexts(whole);
    for (Part& part : whole.parts)
        part.compactedBytes = part.texts.bytes();
    whole.parts.back().last = LLONG_MAX;
    whole.usable = true;
    return whole;
}

// A test made ready for one part's rows: the word in the form the texts are held,
// and for a text test the entries whose text contains it.
struct PreparedTest {
    const SupplierDrawIndex::Test* test;
    std::string word;
    std::vector<quint64> found;
};

bool hasWideNumber(const Row& row) {
    return std::find(row.number.begin(), row.number.end(), SupplierDrawIndex::kWideNumber) !=
           row.number.end();
}

const WideNumbers* wideNumbersOf(const std::vector<WideNumbers>& wide, qint64 id) {
    const auto at = std::lower_bound(wide.begin(), wide.end(), id,
                                     [](const WideNumbers& numbers, qint64 key) { return numbers.id < key; });
    return at != wide.end() && at->id == id ? &*at : nullptr;
}

qint32 numberOf(const Part& part, const Row& row, Column column) {
    const qint16 held = row.number[size_t(column)];
    if (held != SupplierDrawIndex::kWideNumber)
        return held;
    return wideNumbersOf(part.wideNumbers, row.id)->number[size_t(column)];
}

bool passes(const PreparedTest& prepared, const Part& part, const Row& row) {
    using Kind = SupplierDrawIndex::Test::Kind;
    const SupplierDrawIndex::Test& test = *prepared.test;
    switch (test.kind) {
    case Kind::Equal:
        return numberOf(part, row, test.column) == test.id;
    case Kind::NotEqual:
        return numberOf(part, row, test.column) != test.id;
    case Kind::AtLeast:
        return row.money >= test.bound;
    case Kind::AtMost:
        return row.money <= test.bound;
    case Kind::OutsideCapital:
        return !(numberOf(part, row, Column::MoneyType) == test.id &&
                 (!test.lower || row.money >= *test.lower) && (!test.upper || row.money <= *test.upper));
    case Kind::FoundFrom:
        return FoundingDateKey::notBefore(row.founded, qint32(test.id));
    case Kind::FoundTo:
        return FoundingDateKey::notAfter(row.founded, qint32(test.id));
    case Kind::Contains:
    case Kind::NotContains: {
        const bool found = (prepared.found[row.textEntry / 64] >> (row.textEntry % 64)) & 1;
        return found == (test.kind == Kind::Contains);
    }
    }
    return false;
}

bool isText(Column column) {
    return int(column) >= int(Column::CopProperty);
}

// The IDs of the part's rows that pass every test (numbers first).
std::vector<qint64> selectInPart(const Part& part, std::vector<PreparedTest> tests, bool drawableOnly) {
    // Each text test is one pass over its column.
    for (PreparedTest& test : tests) {
        if (test.test->kind == SupplierDrawIndex::Test::Kind::Contains ||
            test.test->kind == SupplierDrawIndex::Test::Kind::NotContains) {
            test.found = part.texts.noneFound();
            part.texts.markContaining(int(test.test->column) - int(Column::CopProperty), test.word,
                                      test.found);
        }
    }
    std::vector<qint64> ids;
    // Room for every row: pages never written are never taken, and the vector is not copied as it grows.
    ids.reserve(part.rows.size());
    for (const Row& row : part.rows) {
        if (drawableOnly && !row.drawable)
            continue;
        if (std::all_of(tests.begin(), tests.end(),
                        [&part, &row](const PreparedTest& test) { return passes(test, part, row); }))
            ids.push_back(row.id);
    }
    return ids;
}

// The answers of every part in ID order; the parts of a large register are
// answered on threads of their own.
template <typename Answer> std::vector<qint64> eachPart(const Table& table, Answer answer) {
    constexpr size_t kRowsForThreads = 100000;
    size_t rows = 0;
    for (const Part& part : table.parts)
        rows += part.rows.size();
    std::vector<std::future<std::vector<qint64>>> others;
    if (rows >= kRowsForThreads) {
        // The threads end before this returns: the references stay valid.
        for (size_t part = 1; part < table.parts.size(); ++part)
            others.push_back(std::async(std::launch::async,
                                        [&answer, &table, part] { return answer(table.parts[part]); }));
    }
    std::vector<std::vector<qint64>> answers;
    answers.push_back(answer(table.parts.front()));
    for (size_t part = 1; part < table.parts.size(); ++part)
        answers.push_back(others.empty() ? answer(table.parts[part]) : others[part - 1].get());
    if (answers.size() == 1) {
        if (answers.front().size() < answers.front().capacity() / 2)
            answers.front().shrink_to_fit(); // a small answer that the caller keeps
        return std::move(answers.front());
    }
    size_t count = 0;
    for (const std::vector<qint64>& some : answers)
        count += some.size();
    std::vector<qint64> ids;
    ids.reserve(count);
    for (const std::vector<qint64>& some : answers)
        ids.insert(ids.end(), some.begin(), some.end());
    return ids;
}

} // namespace

size_t SupplierDrawIndex::memoryBytes() const {
    size_t bytes = 0;
    for (const Part& part : m_held.table().parts)
        bytes += part.rows.capacity() * sizeof(Row) + part.wideNumbers.capacity() * sizeof(WideNumbers) +
                 part.texts.capacity();
    return bytes;
}

bool SupplierDrawIndex::waitUntilReady() {
    return m_held.waitUntilReady();
}

namespace {

// Drops the texts of replaced and removed rows; the rows' entries are numbered anew.
void compactTexts(Part& part) {
    std::vector<char> kept(part.texts.entryCount(), 0);
    for (const Row& row : part.rows)
        kept[row.textEntry] = 1;
    const std::vector<quint32> renumbered = part.texts.compact(kept);
    for (Row& row : part.rows)
        row.textEntry = renumbered[row.textEntry];
    part.unusedEntries = 0;
    part.compactedBytes = part.texts.bytes();
}

// Unused texts are dropped once they are half the entries, or the texts grew to
// twice their size after the last compaction: the copy is paid for by the growth.
bool wantsCompaction(const Part& part) {
    constexpr size_t kSlack = size_t(1) << 20;
    return part.unusedEntries > 0 && (part.unusedEntries >= part.texts.entryCount() / 2 ||
                                      part.texts.bytes() >= 2 * part.compactedBytes + kSlack);
}

// Brings one part up to date: `changed` are the changed IDs the part takes,
// `fresh` their rows as they are now (a row missing was deleted), their texts
// entries of `freshTexts`, in order.
void applyToPart(Part& part, bool textsHeld, const qint64* changed, const qint64* changedEnd,
                 const Row* fresh, const Row* freshEnd, const TextColumns& freshTexts,
                 const WideNumbers* freshWide, const WideNumbers* freshWideEnd) {
    std::vector<Row> incoming(fresh, freshEnd);
    if (textsHeld && !incoming.empty()) {
        // Texts move from the fresh rows' columns to the part's own.
        const quint32 from = incoming.front().textEntry;
        const quint32 start = part.texts.append(freshTexts, from, incoming.back().textEntry + 1);
        for (Row& row : incoming)
            row.textEntry = row.textEntry - from + start;
    }
    mergeChangedRows(part.rows, changed, changedEnd, incoming, [&part](const Row& row) {
        ++part.unusedEntries;
        const WideNumbers* held = hasWideNumber(row) ? wideNumbersOf(part.wideNumbers, row.id) : nullptr;
        if (held)
            part.wideNumbers.erase(part.wideNumbers.begin() + (held - part.wideNumbers.data()));
    });
    for (const WideNumbers* numbers = freshWide; numbers != freshWideEnd; ++numbers) {
        const auto at = std::lower_bound(part.wideNumbers.begin(), part.wideNumbers.end(), numbers->id,
                                         [](const WideNumbers& held, qint64 key) { return held.id < key; });
        part.wideNumbers.insert(at, *numbers);
    }
    if (textsHeld && wantsCompaction(part))
        compactTexts(part);
}

// Keeps the held texts within `textLimit`: unused texts go first, then all texts.
void keepTextsWithin(Table& table, size_t textLimit) {
    if (heldTextBytes(table) <= textLimit)
        return;
    for (Part& part : table.parts) {
        if (part.unusedEntries > 0)
            compactTexts(part);
    }
    if (heldTextBytes(table) > textLimit)
        dropTexts(table);
}

// Reads the changed rows (ascending, distinct) again and brings the parts up to
// date; a row not read back was deleted.
void applyChanges(Database& db, Table& table, const std::vector<qint64>& changed, size_t textLimit) {
    Part fresh;
    bool freshTexts = table.textsHeld;
    bool fits = true;
    forEachRowOfIds(db, kColumns() + QStringLiteral(" WHERE ID IN (%1) ORDER BY ID"), changed.data(),
                    changed.size(), [&](const RowView& view) {
                        Row row;
                        fits = readRow(view, fresh, freshTexts, row) && fits;
                        fresh.rows.push_back(row);
                        // Changed rows whose texts alone pass the limit leave no texts held.
                        if (freshTexts && fresh.texts.bytes() > textLimit) {
                            freshTexts = false;
                            dropTexts(fresh);
                        }
                    });
    if (!fits) {
        table.usable = false;
        return;
    }
    if (!freshTexts)
        dropTexts(table);
    const qint64* changedAt = changed.data();
    const qint64* changedEnd = changed.data() + changed.size();
    const Row* freshAt = fresh.rows.data();
    const Row* freshEnd = fresh.rows.data() + fresh.rows.size();
    const WideNumbers* wideAt = fresh.wideNumbers.data();
    const WideNumbers* wideEnd = fresh.wideNumbers.data() + fresh.wideNumbers.size();
    for (Part& part : table.parts) {
        const qint64* changedTo = std::upper_bound(changedAt, changedEnd, part.last);
        const Row* freshTo = std::upper_bound(freshAt, freshEnd, part.last,
                                              [](qint64 key, const Row& row) { return key < row.id; });
        const WideNumbers* wideTo =
            std::upper_bound(wideAt, wideEnd, part.last,
                             [](qint64 key, const WideNumbers& numbers) { return key < numbers.id; });
        if (changedTo != changedAt)
            applyToPart(part, table.textsHeld, changedAt, changedTo, freshAt, freshTo, fresh.texts, wideAt,
                        wideTo);
        if (part.texts.entryCount() > SupplierDrawIndex::kMaxTextEntries)
            table.usable = false;
        changedAt = changedTo;
        freshAt = freshTo;
        wideAt = wideTo;
    }
    if (table.textsHeld)
        keepTextsWithin(table, textLimit);
}

} // namespace

SupplierDrawIndex::SupplierDrawIndex(std::function<Database*()> connection, qint64 splitSpan,
                                     size_t textLimit)
    : m_connection(connection)
    , m_splitSpan(splitSpan)
    , m_held(
          QStringLiteral("Supplier"), std::move(connection),
          [splitSpan, textLimit](const std::function<void(Database&)>& open,
                                 const std::atomic<bool>& cancel) {
              return loadTable(open, cancel, splitSpan, textLimit);
          },
          [textLimit](Database& db, Table& table, const std::vector<qint64>& changed) {
              applyChanges(db, table, changed, textLimit);
          }) {}

void SupplierDrawIndex::prepare() {
    m_held.prepare();
}

std::optional<std::vector<qint64>> SupplierDrawIndex::qualifying(Database& db,
                                                                 const std::vector<Test>& tests) {
    return select(db, tests, true);
}

std::optional<std::vector<qint64>> SupplierDrawIndex::matching(Database& db, const std::vector<Test>& tests) {
    return select(db, tests, false);
}

std::optional<std::vector<qint64>> SupplierDrawIndex::select(Database& db, const std::vector<Test>& tests,
                                                             bool drawableOnly) {
    if (m_connection() != &db)
        return std::nullopt;
    if (!m_held.isReady())
        return std::nullopt;
    const Table& table = m_held.table();
    std::vector<PreparedTest> prepared;
    for (const Test& test : tests) {
        PreparedTest ready{&test, {}, {}};
        if (isText(test.column)) {
            ready.word = test.text.toStdString();
            // LIKE would end the pattern at a zero byte: such a word is left to the database.
            if (!table.textsHeld || ready.word.empty() || ready.word.find('\0') != std::string::npos)
                return std::nullopt;
        }
        prepared.push_back(std::move(ready));
    }
    // Tests on numbers first: they are cheap and rule out most rows.
    std::stable_partition(prepared.begin(), prepared.end(),
                          [](const PreparedTest& ready) { return !isText(ready.test->column); });
    return eachPart(table, [&prepared, drawableOnly](const Part& part) {
        return selectInPart(part, prepared, drawableOnly);
    });
}

Readiness SupplierDrawIndex::readiness() {
    return m_held.readiness();
}

void SupplierDrawIndex::whenLoaded(std::function<void()> done) {
    m_held.whenLoaded(std::move(done));
}

std::optional<std::vector<SupplierDrawIndex::ClassPair>> SupplierDrawIndex::classPairs(Database& db) {
    if (m_connection() != &db || !m_held.isReady())
        return std::nullopt;
    // A usable index holds every class as a 32-bit integer: the pair makes one key.
    std::unordered_map<quint64, qint64> counts;
    for (const Part& part : m_held.table().parts)
        for (const Row& row : part.rows) {
            const quint32 big = quint32(numberOf(part, row, Column::BigClass));
            const quint32 small = quint32(numberOf(part, row, Column::SmallClass));
            ++counts[(quint64(big) << 32) | small];
        }
    std::vector<ClassPair> pairs;
    pairs.reserve(counts.size());
    for (const auto& [key, suppliers] : counts)
        pairs.push_back({qint32(quint32(key >> 32)), qint32(quint32(key)), suppliers});
    return pairs;
}
