#pragma once

#include <QtGlobal>
#include <array>
#include <string>
#include <utility>
#include <vector>

// The writings of a data file's first page by this process's own connections, so that
// a connection that finds the file changed by another connection (SQLite's
// data_version) can tell whether only its own program changed it, and which rows. Every
// commit writes the first page (its change counter); the 16 bytes at offset 24 are what
// SQLite itself compares to tell whether the file changed, and as written they change
// at every writing (the page is encrypted with a random IV each time). The file layer
// notes each writing with the bytes there before and after and the connection that
// wrote: a run of notes that leads from one state of the file to another, with nothing
// between them, tells that no other program wrote meanwhile.
namespace CommitLedger {

// The 16 bytes at offset 24 of the file's first page, as they stand in the file.
using Stamp = std::array<unsigned char, 16>;

// A file by device and inode.
struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
    bool known() const { return device != 0 || inode != 0; }
    bool operator==(const FileId&) const = default;
};

// A row that a connection changed: its table, as SQLite names it, and its rowid.
using ChangedRow = std::pair<std::string, qint64>;

// What a connection tells of its own changes, on its own thread (SQLite's hooks and the
// file layer both run on the thread of the statement).
struct Writer {
    quint64 connection = 0;       // the connection's opening id
    bool sharesRows = false;      // lists every row it changes, below
    bool rowsComplete = true;     // false once it made a change the rows cannot describe
    std::vector<ChangedRow> rows; // changed since its last writing of the first page
};

// Called by the file layer once `writer` (none: a connection that tells nothing) wrote
// the first page of `file`, `before` there until then.
void firstPageWritten(const FileId& file, const Stamp& before, const Stamp& after, Writer* writer);

struct Between {
    // Every writing from `from` to `to` was made by `connection` itself or by a connection
    // that listed its rows; false when another program may have written (no such run).
    bool known = false;
    // The rows the other connections changed on the way, in order.
    std::vector<ChangedRow> rows;
};
// The writings that led `file` from `from` to `to`, as seen by `connection`. A run that
// the notes kept no longer (only the latest are kept) is not known.
Between between(const FileId& file, const Stamp& from, const Stamp& to, quint64 connection);

} // namespace CommitLedger
