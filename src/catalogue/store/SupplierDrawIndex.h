#pragma once

#include "FollowedTable.h"
#include "MemoryCopy.h"
#include "TextColumns.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The columns a draw tests, held in memory for every supplier: the enabled flag,
// class, region, star, capital and currency, the six properties, the typed
// texts that the draw searches by "contains" and the founding date. A draw then counts and picks its
// candidates without reading the encrypted file. Loaded on threads of its own,
// it follows every change the program's connection makes to Supplier and loads
// again when another program changed the file; until it can answer, the draw
// asks the database.
class SupplierDrawIndex : public MemoryCopy {
public:
    enum class Column {
        BigClass,
        SmallClass,
        Province,
        City,
        Star,
        MoneyType,
        Pro1, // Pro1..Pro6 follow each other
        Pro2,
        Pro3,
        Pro4,
        Pro5,
        Pro6,
        Money,
        CopProperty, // the typed texts from here on, in this order
        U1,
        U2,
        U3,
        U4,
        U5,
        U6,
        Introduce,
        Bound,
        Memo,
    };
    static constexpr int kNumberColumns = int(Column::Money) + 1;
    static constexpr int kTextColumns = int(Column::Memo) - int(Column::CopProperty) + 1;

    // One condition of a draw, as its query states it.
    struct Test {
        enum class Kind {
            Equal,          // column = id
            NotEqual,       // column <> id
            AtLeast,        // Money >= bound
            AtMost,         // Money <= bound
            Contains,       // column LIKE '%text%' (wildcards escaped; ASCII letters without case)
            NotContains,    // column NOT LIKE '%text%'
            OutsideCapital, // NOT (moneyType = id AND Money >= lower AND Money <= upper)
            FoundFrom,      // substr(foundDate, 1, 10) >= the day id (yyyymmdd); column unused
            FoundTo         // substr(foundDate, 1, 10) <= the day id
        };
        Kind kind = Kind::Equal;
        Column column = Column::BigClass;
        qint64 id = 0;
        double bound = 0;
        std::optional<double> lower;
        std::optional<double> upper;
        QString text;
    };

    // The typed texts are held while they take no more than this in all; beyond it
    // a draw with a typed text asks the database (the numbers stay held). With the
    // rows' budget and the list's copy it keeps the copies well under 400 MB.
    static constexpr size_t kTextLimit = size_t(128) << 20;

    // `connection` names the connection to follow, read anew on every call. A
    // register whose IDs span `splitSpan` or more is read in parts, by several
    // threads. `textLimit` stands in for kTextLimit.
    explicit SupplierDrawIndex(std::function<Database*()> connection, qint64 splitSpan = 200000,
                               size_t textLimit = kTextLimit);
    SupplierDrawIndex(const SupplierDrawIndex&) = delete;
    SupplierDrawIndex& operator=(const SupplierDrawIndex&) = delete;

    // Starts loading when the index does not hold the connection's register yet.
    void prepare();
    // The IDs of the enabled suppliers (Enabled = 1) that pass every test, in
    // ascending order; nothing when the index cannot answer for `db` (another
    // connection, inside a transaction, loading, a text it does not hold).
    std::optional<std::vector<qint64>> qualifying(Database& db, const std::vector<Test>& tests);
    // The same for every supplier, enabled or paused: the advanced search's rows.
    std::optional<std::vector<qint64>> matching(Database& db, const std::vector<Test>& tests);
    // How many suppliers hold each pair of big and small class; nothing when the
    // index cannot answer for `db`. Every class the index holds is a stored integer.
    struct ClassPair {
        qint64 bigClass = 0;
        qint64 smallClass = 0;
        qint64 suppliers = 0;
    };
    std::optional<std::vector<ClassPair>> classPairs(Database& db);
    // The memory the held register takes, in bytes.
    size_t memoryBytes() const;
    // Waits for the load, for tests and measurements; true when the index can answer.
    bool waitUntilReady();
    // How soon the index can answer; starts loading when needed.
    Readiness readiness();
    // Calls `done` once the load under way is over (on the loading thread), or at
    // once when none is.
    void whenLoaded(std::function<void()> done);

    // 48 bytes: the numbers take two bytes each (the few beyond them are kept in
    // the part's wideNumbers), the enabled flag shares a word with the texts' entry.
    struct Row {
        qint64 id = 0;
        double money = 0;
        std::array<qint16, int(Column::Money)> number{}; // BigClass..Pro6; kWideNumber: in wideNumbers
        quint32 textEntry : 31 = 0; // the entry of the row's texts in its part's text columns
        quint32 drawable : 1 = 0;   // Enabled = 1
        qint32 founded = 0;         // the founding date's FoundingDateKey
    };
    static constexpr qint16 kWideNumber = -32768;
    // The numbers of a row that has one beyond two bytes.
    struct WideNumbers {
        qint64 id = 0;
        std::array<qint32, int(Column::Money)> number{};
    };
    // Entries a part's text columns may number: the rows' entries take 31 bits.
    static constexpr quint32 kMaxTextEntries = quint32(1) << 31;
    // The rows of one range of IDs, as one loading thread read them: the parts
    // are kept as they are, so that a load never holds the register twice.
    struct Part {
        std::vector<Row> rows;                // ascending ID
        std::vector<WideNumbers> wideNumbers; // ascending ID: the rows with a number beyond two bytes
        // The typed texts in Column order; empty when the texts are not held.
        TextColumns texts{kTextColumns};
        quint32 unusedEntries = 0; // entries of rows replaced or removed since the last compaction
        size_t compactedBytes = 0; // the texts' bytes after the load or the last compaction
        qint64 last = 0;           // the highest ID the part takes; the last part takes every higher one
    };
    struct Table {
        std::vector<Part> parts; // in ID order
        bool textsHeld = true;
        bool usable = false;
    };

private:
    std::optional<std::vector<qint64>> select(Database& db, const std::vector<Test>& tests,
                                              bool drawableOnly);

    std::function<Database*()> m_connection;
    qint64 m_splitSpan;
    FollowedTable<Table> m_held;
};
