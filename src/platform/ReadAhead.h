#pragma once

#include <memory>
#include <sqlite3.h>

// Serves a run of page reads in file order from fewer, larger reads of the file.
// SQLite reads one page (1 KB) per system call, and a list or index that reads a
// table through costs more in calls than in decrypting. What was read ahead is
// only used while the connection holds its shared lock and has written nothing:
// the file cannot change under that lock. Reads out of order go to the file as
// asked, so that looking rows up costs nothing extra.
class ReadAhead {
public:
    // Answers a read of `inner` from what was read ahead, reading on ahead when the
    // reads run in order; false when the caller is to read it from the file itself.
    bool read(sqlite3_file* inner, void* buffer, int amount, sqlite3_int64 offset);

    // The file may change (a lock changed, or the connection writes): what was read
    // ahead is dropped. A run of reads in order goes on counting.
    void forget();

private:
    // Whether the read goes on with the run of reads in order.
    bool follow(sqlite3_int64 offset, int amount);

    // Reads shorter than this (the header's change counter) are no page and leave a run as it is.
    static constexpr int kLeastPage = 512;
    static constexpr int kMostAhead = 256 * 1024;
    static constexpr int kMostSkippedPages = 8;

    std::unique_ptr<char[]> m_bytes; // kMostAhead bytes, made at the first read ahead
    sqlite3_int64 m_start = 0;
    int m_held = 0; // bytes from m_start

    sqlite3_int64 m_runNext = -1; // where the next read of the run would start
    int m_runAmount = 0;
    int m_runLength = 0;           // reads in order so far
    int m_strays = 0;              // reads elsewhere since
    sqlite3_int64 m_fileSize = -1; // while the lock is held; -1: not asked yet
};
