#include "LogSearchIndex.h"

#include "AppState.h"
#include "AsciiCase.h"
#include "BackgroundPriority.h"
#include "ChangedRowsMerge.h"
#include "CopyBudget.h"
#include "Database.h"
#include "LoweredReaders.h"
#include "RowsById.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string_view>

namespace {

// The columns as the viewer's queries compare them: the texts as LIKE reads them,
// the tests of the filter "除登录/退出/注销" and of the type made by the database
// itself, and the time when it is a text.
const QString kColumns =
    QStringLiteral("SELECT ID, CAST(userName AS TEXT), CAST(Event AS TEXT), Event NOT IN (?, ?, ?, ?), "
                   "CASE WHEN typeof(theTime) = 'text' THEN theTime END, "
                   "(theType = 1) + 2 * (theType = 2) + 3 * (theType = 3) FROM Log");

// Rows per read while loading: each read is a short transaction of its own, so a
// load never keeps the program's own writing waiting long.
constexpr int kLoadChunk = 10000;

// User names beyond this many do not fit a row's number.
constexpr size_t kMostUsers = (1u << 31) - 1;

QVariantList loginEventValues() {
    QVariantList values;
    for (const QString& text : LogSearchIndex::loginEvents())
        values << text;
    return values;
}

std::string lowerAscii(const QString& text) {
    std::string lowered = text.toStdString();
    AsciiCase::lower(lowered.data(), lowered.data() + lowered.size());
    return lowered;
}

// The digits of a time "YYYY-MM-DD HH:MM:SS" as one number, which orders as the
// texts do; nothing for a text of another form.
std::optional<quint64> timeKey(std::string_view text) {
    static constexpr std::string_view kForm = "0000-00-00 00:00:00";
    if (text.size() != kForm.size())
        return std::nullopt;
    quint64 key = 0;
    for (size_t i = 0; i < kForm.size(); ++i) {
        const char c = text[i];
        if (kForm[i] != '0') {
            if (c != kForm[i])
                return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            key = key * 10 + quint64(c - '0');
        } else {
            return std::nullopt;
        }
    }
    return key;
}

std::optional<quint64> timeKey(const QString& text) {
    return timeKey(std::string_view(text.toStdString()));
}

std::string_view eventAt(const LogSearchIndex::Table& table, quint32 event) {
    const size_t start = table.eventStart[event];
    const size_t end =
        event + 1 < table.eventStart.size() ? table.eventStart[event + 1] : table.eventText.size();
    return std::string_view(table.eventText).substr(start, end - start - 1);
}

// Adds an event text to the store as text number `eventStart.size()`.
quint32 appendEvent(LogSearchIndex::Table& table, std::string_view text) {
    table.eventStart.push_back(quint32(table.eventText.size()));
    table.eventText.append(text);
    table.eventText.push_back('\0');
    return quint32(table.eventStart.size() - 1);
}

// Reads entries, as the columns of kColumns give them, into a table. When asked
// to (a whole load), an event text equal to one of the texts read recently is
// shared, not stored again.
class EntryReader {
public:
    EntryReader(LogSearchIndex::Table& table, bool shareTexts)
        : m_table(table) {
        if (shareTexts)
            m_recent.assign(kRecentSlots, UINT_MAX);
    }

    // False when the entry does not fit the table.
    bool read(const RowView& view, LogSearchIndex::Row& row) {
        row.id = view.integer(0);
        quint32 user = 0;
        if (!userNumber(view.utf8View(1), user))
            return false;
        row.user = user;
        row.event = addEvent(view.utf8View(2));
        row.listedWithoutLogins = view.integer(3) == 1;
        const auto [time, length] = view.utf8View(4);
        const std::optional<quint64> key = timeKey(std::string_view(time ? time : "", size_t(length)));
        row.time = key.value_or(0);
        row.timeKnown = key.has_value();
        row.type = quint64(view.integer(5)) & 3;
        return m_table.eventText.size() < UINT_MAX;
    }

    // The event text as LIKE reads it (up to a first NUL, ASCII letters in lower
    // case), added to the store.
    quint32 addEvent(const std::pair<const char*, int>& text) {
        const auto* nul = static_cast<const char*>(memchr(text.first, '\0', size_t(text.second)));
        const size_t length = nul ? size_t(nul - text.first) : size_t(text.second);
        const size_t start = m_table.eventText.size();
        const quint32 added = appendEvent(m_table, std::string_view(text.first, length));
        AsciiCase::lower(m_table.eventText.data() + start, m_table.eventText.data() + start + length);
        if (m_recent.empty())
            return added;
        const std::string_view lowered(m_table.eventText.data() + start, length);
        quint32& recent = m_recent[std::hash<std::string_view>()(lowered) % kRecentSlots];
        if (recent != UINT_MAX && eventAt(m_table, recent) == lowered) {
            m_table.eventText.resize(start);
            m_table.eventStart.pop_back();
            return recent;
        }
        recent = added;
        return added;
    }

    // The number of a user name, added when new; false when there are too many.
    bool userNumber(const std::pair<const char*, int>& name, quint32& number) {
        m_name.assign(name.first, size_t(name.second));
        AsciiCase::lower(m_name.data(), m_name.data() + m_name.size());
        const auto known = m_table.userNumbers.find(m_name);
        if (known != m_table.userNumbers.end()) {
            number = known->second;
            return true;
        }
        if (m_table.userNames.size() >= kMostUsers)
            return false;
        number = quint32(m_table.userNames.size());
        m_table.userNames.push_back(m_name);
        m_table.userNumbers.emplace(m_name, number);
        return true;
    }

private:
    // A log repeats a few texts (logins, saves) all through, and a table of the
    // texts read last, one per slot of their hash, finds those at the cost of a
    // lookup. A set of every text cost a node per text and more than the reading.
    static constexpr size_t kRecentSlots = 1 << 14;

    LogSearchIndex::Table& m_table;
    std::vector<quint32> m_recent; // event numbers by hash; UINT_MAX: none
    std::string m_name;
};

// The copy's budget: a log past it is not held, and the log window asks the database.
constexpr qint64 kBudgetRows = 2'000'000;
constexpr qint64 kBudgetBytes = qint64(64) << 20;

// What the entries and texts read so far take.
qint64 heldBytes(const LogSearchIndex::Table& table) {
    return qint64(table.rows.size() * sizeof(LogSearchIndex::Row) +
                  table.eventStart.size() * sizeof(quint32) + table.eventText.size());
}

// The entries with IDs from `first` to `last`, read in short transactions.
LogSearchIndex::Table loadRange(Database& reader, const std::atomic<bool>& cancel, qint64 first, qint64 last,
                                CopyBudget& budget) {
    // Each page is read once: a large cache would only hold memory.
    reader.limitPageCache(2048);
    // A load given up ends its read at once, not at the end of its chunk: the read
    // would hold off a write of the window's thread (the list's layout saved as the
    // viewer closes) for as long as it takes, and it runs below that thread.
    reader.stopWhen(std::shared_ptr<const std::atomic<bool>>(std::shared_ptr<const void>(), &cancel));
    LogSearchIndex::Table table;
    // Room for every ID of the range at once (they are dense in practice).
    table.rows.reserve(size_t(std::clamp<qint64>(last - first + 1, 0, kBudgetRows)));
    EntryReader entries(table, true);
    QVariantList params = loginEventValues();
    const qsizetype afterAt = params.size();
    params << first - 1 << last << kLoadChunk;
    qint64 charged = 0;
    for (;;) {
        int read = 0;
        bool fits = true;
        bool givenBack = false;
        reader.forEachRowView(kColumns + QStringLiteral(" WHERE ID > ? AND ID <= ? ORDER BY ID LIMIT ?"),
                              params, [&](const RowView& view) {
                                  LogSearchIndex::Row row;
                                  fits = entries.read(view, row);
                                  table.rows.push_back(row);
                                  params[afterAt] = row.id;
                                  ++read;
                                  return fits && !(givenBack = LoweredReaders::giveBackWanted());
                              });
        const qint64 held = heldBytes(table);
        if (!fits || cancel || !budget.charge(held - charged))
            return {};
        charged = held;
        // Given back to a thread of the program that waits for the file: read on from
        // the last row read, in a transaction of its own.
        if (read < kLoadChunk && !givenBack)
            break;
    }
    table.usable = true;
    return table;
}

// Puts the parts read side by side into one table, in ID order: each part's user
// names are numbered anew in the whole, and its event texts follow those before.
LogSearchIndex::Table joinParts(std::vector<LogSearchIndex::Table>& parts) {
    LogSearchIndex::Table whole;
    size_t rows = 0;
    size_t texts = 0;
    size_t textBytes = 0;
    for (const LogSearchIndex::Table& part : parts) {
        if (!part.usable)
            return {};
        rows += part.rows.size();
        texts += part.eventStart.size();
        textBytes += part.eventText.size();
    }
    if (textBytes >= UINT_MAX)
        return {};
    whole.rows.reserve(rows);
    whole.eventStart.reserve(texts);
    whole.eventText.reserve(textBytes);
    EntryReader entries(whole, false);
    for (LogSearchIndex::Table& part : parts) {
        std::vector<quint32> users(part.userNames.size());
        for (size_t user = 0; user < users.size(); ++user) {
            const std::string& name = part.userNames[user];
            if (!entries.userNumber({name.data(), int(name.size())}, users[user]))
                return {};
        }
        const auto firstText = quint32(whole.eventStart.size());
        const auto textsStart = quint32(whole.eventText.size());
        whole.eventText += part.eventText;
        for (const quint32 start : part.eventStart)
            whole.eventStart.push_back(textsStart + start);
        for (LogSearchIndex::Row row : part.rows) {
            row.user = users[row.user];
            row.event += firstText;
            whole.rows.push_back(row);
        }
        part = {};
    }
    whole.usable = true;
    return whole;
}

// The whole log, read in ID ranges by several connections at once (the
// decryption, not the disk, sets the pace), each range at least `leastPerPart` IDs.
LogSearchIndex::Table loadTable(const std::function<void(Database&)>& open, const std::atomic<bool>& cancel,
                                qint64 leastPerPart) {
    Database reader;
    open(reader);
    const std::optional<std::pair<qint64, qint64>> span = idSpan(reader, QStringLiteral("Log"));
    if (!span) {
        LogSearchIndex::Table empty;
        empty.usable = true;
        return empty;
    }
    const auto [first, last] = *span;
    if (first == LLONG_MIN)
        return {}; // not usable: the ranges count from first - 1
    CopyBudget budget(kBudgetRows, kBudgetBytes);
    if (!budget.rowsFit(reader, QStringLiteral("Log"), last - first + 1))
        return {};
    const double ids = double(last) - double(first) + 1;
    const int mostParts = std::min(BackgroundPriority::mostThreads(), 4);
    const int parts =
        int(std::clamp(ids / double(std::max<qint64>(leastPerPart, 1)), 1.0, double(mostParts)));
    // Where part `part` begins; the last part ends at the last ID.
    const auto bound = [&](int part) { return first + qint64(ids * part / parts); };
    std::vector<std::future<LogSearchIndex::Table>> others;
    for (int part = 1; part < parts; ++part) {
        const qint64 to = part + 1 < parts ? bound(part + 1) - 1 : last;
        others.push_back(std::async(std::launch::async, [&open, &cancel, &budget, from = bound(part), to] {
            Database partReader;
            open(partReader);
            return loadRange(partReader, cancel, from, to, budget);
        }));
    }
    std::vector<LogSearchIndex::Table> pieces;
    pieces.push_back(loadRange(reader, cancel, first, parts > 1 ? bound(1) - 1 : last, budget));
    for (auto& other : others)
        pieces.push_back(other.get());
    if (pieces.size() == 1) {
        pieces.front().rows.shrink_to_fit();
        return std::move(pieces.front());
    }
    return joinParts(pieces);
}

// Drops the event texts no entry refers to any more.
void dropUnusedEvents(LogSearchIndex::Table& table) {
    LogSearchIndex::Table kept;
    std::vector<quint32> renumbered(table.eventStart.size(), UINT_MAX);
    for (LogSearchIndex::Row& row : table.rows) {
        quint32& number = renumbered[row.event];
        if (number == UINT_MAX)
            number = appendEvent(kept, eventAt(table, row.event));
        row.event = number;
    }
    table.eventText.swap(kept.eventText);
    table.eventStart.swap(kept.eventStart);
}

// Reads the changed entries again into the table.
void applyChanges(Database& db, LogSearchIndex::Table& table, const std::vector<qint64>& changed) {
    using Row = LogSearchIndex::Row;
    // The changed entries as they are now; an entry not read back was deleted.
    std::vector<Row> fresh;
    bool fits = true;
    EntryReader entries(table, false);
    forEachRowOfIds(
        db, kColumns + QStringLiteral(" WHERE ID IN (%1) ORDER BY ID"), changed.data(), changed.size(),
        [&](const RowView& view) {
            Row row;
            fits = entries.read(view, row) && fits;
            fresh.push_back(row);
        },
        loginEventValues());
    if (!fits) {
        table.usable = false;
        return;
    }
    std::vector<Row>& rows = table.rows;
    mergeChangedRows(rows, changed.data(), changed.data() + changed.size(), fresh, [](const Row&) {});
    // Texts of changed and removed entries are dropped once they outnumber the entries.
    if (table.eventStart.size() > 2 * rows.size() + 1024)
        dropUnusedEvents(table);
}

// Which event texts contain the word: one search through the whole store.
std::vector<char> eventsContaining(const LogSearchIndex::Table& table, const std::string& word) {
    std::vector<char> found(table.eventStart.size(), 0);
    const char* const store = table.eventText.data();
    const char* const end = store + table.eventText.size();
    // One searcher for the whole store: a common word is found in most texts, and
    // starting a search per hit would cost more than the search itself.
    const std::boyer_moore_horspool_searcher searcher(word.begin(), word.end());
    const std::vector<quint32>& starts = table.eventStart;
    size_t text = 0;
    const char* from = store;
    while (from < end) {
        const char* hit = std::search(from, end, searcher);
        if (hit == end)
            break;
        // The text holding the hit (the word holds no NUL, so it lies within one),
        // found by stepping on from the last one.
        const quint32 at = quint32(hit - store);
        while (text + 1 < starts.size() && starts[text + 1] <= at)
            ++text;
        found[text] = 1;
        from = text + 1 < starts.size() ? store + starts[text + 1] : end;
    }
    return found;
}

} // namespace

QStringList LogSearchIndex::loginEvents() {
    return {QStringLiteral("登录系统"), QStringLiteral("退出系统"), QStringLiteral("1"),
            QStringLiteral("注销")};
}

bool LogSearchIndex::canAnswer(const Filter& filter) {
    for (const QString& time : {filter.from, filter.to}) {
        if (!time.isEmpty() && !timeKey(time))
            return false;
    }
    return !filter.userWord.contains(QChar(0)) && !filter.eventWord.contains(QChar(0)) &&
           filter.logType >= 0 && filter.logType <= 3;
}

LogSearchIndex::LogSearchIndex(std::function<Database*()> connection, qint64 leastEntriesPerPart)
    : m_held(
          QStringLiteral("Log"), std::move(connection),
          [leastEntriesPerPart](const std::function<void(Database&)>& open, const std::atomic<bool>& cancel) {
              return loadTable(open, cancel, leastEntriesPerPart);
          },
          &applyChanges) {}

void LogSearchIndex::prepare() {
    m_held.prepare();
}

void LogSearchIndex::forget() {
    m_held.letGo();
    m_cachedIds.reset();
}

bool LogSearchIndex::isReady() {
    return m_held.isReady();
}

bool LogSearchIndex::waitUntilReady() {
    return m_held.waitUntilReady();
}

Readiness LogSearchIndex::readiness() {
    return m_held.readiness();
}

void LogSearchIndex::whenLoaded(std::function<void()> done) {
    m_held.whenLoaded(std::move(done));
}

size_t LogSearchIndex::memoryBytes() const {
    const Table& table = m_held.table();
    size_t users = 0;
    for (const std::string& name : table.userNames)
        users += 2 * (sizeof(std::string) + name.capacity()) + 32;
    return table.rows.capacity() * sizeof(Row) + table.eventText.capacity() +
           table.eventStart.capacity() * sizeof(quint32) + users +
           (m_cachedIds ? m_cachedIds->capacity() * sizeof(qint64) : 0);
}

std::shared_ptr<const std::vector<qint64>> LogSearchIndex::matchingIds(const Filter& filter) {
    if (!canAnswer(filter) || !m_held.isReady())
        return {};
    if (m_cachedIds && m_cachedVersion == m_held.version() && m_cachedFilter == filter)
        return m_cachedIds;

    const Table& table = m_held.table();
    // The user names that pass, by number.
    std::vector<char> userPasses(table.userNames.size(), 1);
    for (const QString& wanted : filter.userNames) {
        const std::string lowered = lowerAscii(wanted);
        for (size_t user = 0; user < table.userNames.size(); ++user)
            userPasses[user] = userPasses[user] && table.userNames[user] == lowered;
    }
    if (const std::string word = lowerAscii(filter.userWord); !word.empty()) {
        for (size_t user = 0; user < table.userNames.size(); ++user) {
            const std::string& name = table.userNames[user];
            userPasses[user] =
                userPasses[user] && std::string_view(name.c_str()).find(word) != std::string_view::npos;
        }
    }
    const std::string eventWord = lowerAscii(filter.eventWord);
    const bool byEvent = !eventWord.empty();
    const std::vector<char> eventPasses = byEvent ? eventsContaining(table, eventWord) : std::vector<char>();
    const bool byTime = !filter.from.isEmpty() || !filter.to.isEmpty();
    const quint64 from = filter.from.isEmpty() ? 0 : *timeKey(filter.from);
    const quint64 to = filter.to.isEmpty() ? ULLONG_MAX : *timeKey(filter.to);

    auto ids = std::make_shared<std::vector<qint64>>();
    // The whole log, or all but its logins (the count that follows the viewer's first
    // page): room for all at once, not a million numbers copied as the list grows.
    if (filter.userNames.isEmpty() && filter.userWord.isEmpty() && !byEvent && filter.logType == 0 && !byTime)
        ids->reserve(table.rows.size());
    for (const Row& row : table.rows) {
        if ((filter.withoutLogins && !row.listedWithoutLogins) || !userPasses[row.user] ||
            (byEvent && !eventPasses[row.event]) || (filter.logType != 0 && int(row.type) != filter.logType))
            continue;
        if (byTime) {
            // A time of another form compares as the database compares texts: it asks.
            if (!row.timeKnown)
                return {};
            if (row.time < from || row.time > to)
                continue;
        }
        ids->push_back(row.id);
    }
    m_cachedFilter = filter;
    m_cachedVersion = m_held.version();
    m_cachedIds = std::move(ids);
    return m_cachedIds;
}
