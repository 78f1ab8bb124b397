#pragma once

// The memory copies compare texts as SQLite's LIKE does: ASCII letters without
// case, every other byte (all of UTF-8's multi-byte characters) exactly.
namespace AsciiCase {

// Puts the ASCII letters of [begin, end) in lower case, in place.
inline void lower(char* begin, char* end) {
    for (char* c = begin; c != end; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = char(*c - 'A' + 'a');
    }
}

} // namespace AsciiCase
