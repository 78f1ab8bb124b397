#pragma once

#include "FollowedTable.h"
#include "MemoryCopy.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Database;

// The suppliers' IDs, classes, states, names and codes held in memory, so that
// the supplier list finds the rows of a class, a state and a quick-search word
// without reading the whole register from the encrypted file. It is loaded on a
// thread of its own, follows every change the program's own connection makes to
// Supplier, and is loaded again when another program changed the file. Until it
// can answer, the list asks the database.
class SupplierSearchIndex : public MemoryCopy {
public:
    // The rows the list wants, as its query states them: the class, the state,
    // and a word that Name or Code must contain (LIKE '%word%' with the wildcards
    // escaped: ASCII letters compared without case, every other character exactly).
    struct Filter {
        std::optional<qint64> bigClass;
        std::optional<qint64> smallClass;
        // DrawableOnly: Enabled = 1, the suppliers a draw may pick.
        enum State { AnyState, EnabledOnly, PausedOnly, DrawableOnly } state = AnyState;
        QString column; // "Name" or "Code"; empty for no word
        QString word;
        bool operator==(const Filter& other) const;
    };
    static bool holdsColumn(const QString& column);

    // `connection` names the connection to follow, read anew on every call.
    explicit SupplierSearchIndex(std::function<Database*()> connection);
    ~SupplierSearchIndex() override;
    SupplierSearchIndex(const SupplierSearchIndex&) = delete;
    SupplierSearchIndex& operator=(const SupplierSearchIndex&) = delete;

    // Starts loading when the index does not hold the connection's register yet.
    void prepare();
    // The IDs of the matching suppliers in ascending order, or nothing while the
    // index cannot answer (still loading, inside a transaction, reloading after
    // another program's change).
    std::shared_ptr<const std::vector<qint64>> matchingIds(const Filter& filter);
    // Calls `done` once the load under way is over (on the loading thread), or at
    // once when none is.
    void whenLoaded(std::function<void()> done);
    // How soon the index can answer; starts loading when needed.
    Readiness readiness();
    // The memory the held register takes, in bytes.
    size_t memoryBytes() const;
    // Whether the index can answer now; starts loading when needed.
    bool isReady();
    // Waits for the load, for tests and measurements; true when the index can answer.
    bool waitUntilReady();

    // 24 bytes: the state's three tests share a word with the text's place.
    struct Row {
        qint64 id = 0;
        qint32 bigClass = 0;
        qint32 smallClass = 0;
        quint32 text : 29 = 0;    // where the name starts in its part's text store; the code follows it
        quint32 enabled : 1 = 0;  // Enabled <> 0
        quint32 paused : 1 = 0;   // Enabled = 0
        quint32 drawable : 1 = 0; // Enabled = 1
        quint16 nameLength = 0;
        quint16 codeLength = 0;
    };
    // The most text a part's store may hold: its places take 29 bits.
    static constexpr size_t kMaxPartText = size_t(1) << 29;
    // The rows of one range of IDs, as one loading thread read them: the parts are
    // kept as they are, so that a load never holds the register twice.
    struct Part {
        std::vector<Row> rows; // ascending ID
        std::string text;      // names and codes, ASCII letters in lower case
        size_t unusedText = 0;
        qint64 last = 0; // the highest ID the part takes; the last part takes every higher one
    };
    struct Table {
        std::vector<Part> parts; // in ID order
        bool usable = false;
    };

private:
    FollowedTable<Table> m_held;

    Filter m_cachedFilter;
    quint64 m_cachedVersion = 0;
    std::shared_ptr<const std::vector<qint64>> m_cachedIds;
};
