#include "ReadAhead.h"

#include <algorithm>
#include <cstring>

bool ReadAhead::read(sqlite3_file* inner, void* buffer, int amount, sqlite3_int64 offset) {
    if (amount <= 0)
        return false;
    const bool onward = amount >= kLeastPage && follow(offset, amount);
    if (offset >= m_start && offset + amount <= m_start + m_held) {
        std::memcpy(buffer, m_bytes.get() + (offset - m_start), size_t(amount));
        return true;
    }
    // A run reads ahead from its third page on, twice as far as it has come.
    if (!onward || m_runLength < 2 || amount > kMostAhead)
        return false;
    if (m_fileSize < 0 && inner->pMethods->xFileSize(inner, &m_fileSize) != SQLITE_OK) {
        m_fileSize = -1;
        return false;
    }
    const sqlite3_int64 ahead =
        std::min<sqlite3_int64>(kMostAhead, 2 * sqlite3_int64(amount) * std::max(m_runLength, 2));
    const sqlite3_int64 end = std::min(offset + ahead, m_fileSize);
    // At the end of the file the system's read says how much it found.
    if (end < offset + amount)
        return false;
    if (!m_bytes)
        m_bytes = std::make_unique<char[]>(kMostAhead);
    m_held = 0;
    if (inner->pMethods->xRead(inner, m_bytes.get(), int(end - offset), offset) != SQLITE_OK)
        return false;
    m_start = offset;
    m_held = int(end - offset);
    std::memcpy(buffer, m_bytes.get(), size_t(amount));
    return true;
}

bool ReadAhead::follow(sqlite3_int64 offset, int amount) {
    // A table's pages lie in file order with other pages between them.
    const bool onward = amount == m_runAmount && offset >= m_runNext &&
                        offset - m_runNext <= kMostSkippedPages * sqlite3_int64(amount);
    if (onward) {
        ++m_runLength;
        m_runNext = offset + amount;
        m_strays = 0;
        return true;
    }
    // One page read elsewhere (of the tree above) leaves the run as it is; a second starts a new one.
    if (amount == m_runAmount && ++m_strays < 2)
        return false;
    m_runAmount = amount;
    m_runNext = offset + amount;
    m_runLength = 0;
    m_strays = 0;
    return false;
}

void ReadAhead::forget() {
    m_held = 0;
    m_fileSize = -1;
}
