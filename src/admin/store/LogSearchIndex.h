#pragma once

#include "FollowedTable.h"
#include "MemoryCopy.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Database;

// The operation log held in memory in the form the log viewer's filters, quick
// search and advanced search ask about: each entry's number, user name, event
// text, type and time, so that a search over a long log reads no more of the
// encrypted file than the page it shows. It is read while the viewer is open,
// follows every change the program's own connection makes to Log and is read
// again after another program's change; until it can answer, the viewer asks
// the database.
class LogSearchIndex : public MemoryCopy {
public:
    // The entries the viewer's query asks for; every condition that is set holds.
    struct Filter {
        // Leaves out the entries whose whole event text is one of loginEvents().
        bool withoutLogins = false;
        // userName equals each of these, as the column compares (ASCII letters without case).
        QStringList userNames;
        // userName and Event must contain these words (LIKE '%word%' with the
        // wildcards escaped: ASCII letters without case, every other character
        // exactly); an empty word sets no condition.
        QString userWord;
        QString eventWord;
        // theType equals it; 0 sets no condition.
        int logType = 0;
        // theTime lies within these, both included, compared as text; each is a
        // time as "YYYY-MM-DD HH:MM:SS" or empty for no condition.
        QString from;
        QString to;
        bool operator==(const Filter& other) const = default;
    };
    // The event texts of logins, exits and log-offs (old login entries hold "1").
    static QStringList loginEvents();
    // Whether matchingIds can answer the filter (a word holding a NUL character, a
    // type or time it does not hold: the database answers).
    static bool canAnswer(const Filter& filter);

    // A log of this many entries or more is read in parts on several threads.
    static constexpr qint64 kLeastEntriesPerPart = 50000;

    // `connection` names the connection to follow, read anew on every call; a log
    // is read in parts of at least `leastEntriesPerPart` entries.
    explicit LogSearchIndex(std::function<Database*()> connection,
                            qint64 leastEntriesPerPart = kLeastEntriesPerPart);
    LogSearchIndex(const LogSearchIndex&) = delete;
    LogSearchIndex& operator=(const LogSearchIndex&) = delete;

    // Starts reading the log when it is not held yet.
    void prepare();
    // Lets go of the log held (the viewer closed); a read under way is told to stop
    // and ends on its own, unwaited for.
    void forget();
    // Whether the index can answer now; starts reading when needed.
    bool isReady();
    // Waits for the read, for tests and measurements; true when the index can answer.
    bool waitUntilReady();
    // How soon the index can answer; starts reading when needed.
    Readiness readiness();
    // Calls `done` once the read under way is over (on the reading thread), or at
    // once when none is.
    void whenLoaded(std::function<void()> done);
    // The numbers of the matching entries in ascending order, or nothing while the
    // index cannot answer (also when the filter tests the time and an entry's time
    // is not in the form above).
    std::shared_ptr<const std::vector<qint64>> matchingIds(const Filter& filter);
    // The memory the held log takes, in bytes.
    size_t memoryBytes() const;

    struct Row {
        qint64 id = 0;
        quint32 event = 0;     // the event text's number
        quint32 user : 31 = 0; // the user name's number
        quint32 listedWithoutLogins : 1 = 0;
        // theTime's digits as one number, which orders as the text does; only when
        // the time is a text in the form "YYYY-MM-DD HH:MM:SS".
        quint64 time : 47 = 0;
        quint64 timeKnown : 1 = 0;
        // theType when it is 1, 2 or 3; else 0.
        quint64 type : 2 = 0;
    };
    struct Table {
        std::vector<Row> rows; // ascending ID
        // Event texts, ASCII letters in lower case and cut at a first NUL (where LIKE
        // stops reading), each followed by a NUL; equal texts read close together
        // mostly share one.
        std::string eventText;
        std::vector<quint32> eventStart;
        // User names, ASCII letters in lower case, by number.
        std::vector<std::string> userNames;
        std::unordered_map<std::string, quint32> userNumbers;
        bool usable = false;
    };

private:
    FollowedTable<Table> m_held;

    Filter m_cachedFilter;
    quint64 m_cachedVersion = 0;
    std::shared_ptr<const std::vector<qint64>> m_cachedIds;
};
