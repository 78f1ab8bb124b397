/*
 * Maps a stored founding-date prefix to a key that is even for an exact day and odd between days,
 * so that number comparisons agree with SQL's byte-wise text order. boundValue gives the yyyymmdd
 * number those keys are built from.
 */
#include "FoundingDateKey.h"

#include <algorithm>

namespace FoundingDateKey {

namespace {

constexpr int kLength = 10; // "dddd-dd-dd"
constexpr qint32 kGreatestDay = 99999999;

bool isDash(int position) {
    return position == 4 || position == 7;
}

bool fits(int position, char c) {
    return isDash(position) ? c == '-' : c >= '0' && c <= '9';
}

// Reads the eight digits and skips the dashes: "2023-05-10" gives 20230510.
qint32 valueOf(const char* day) {
    qint32 value = 0;
    for (int i = 0; i < kLength; ++i) {
        if (!isDash(i))
            value = value * 10 + (day[i] - '0');
    }
    return value;
}

} // namespace

qint32 ofText(std::string_view prefix) {
    const int size = int(prefix.size());
    int matching = 0;
    while (matching < kLength && matching < size && fits(matching, prefix[size_t(matching)]))
        ++matching;
    // A full day is even; a text that matches ten bytes and goes on sits just above that day.
    if (matching == kLength)
        return 2 * valueOf(prefix.data()) + (size == kLength ? 0 : 1);
    // The greatest day text below `prefix`: its first difference as late as can be,
    // a smaller character there, the greatest characters after it.
    for (int at = std::min(matching, size - 1); at >= 0; --at) {
        const unsigned char c = static_cast<unsigned char>(prefix[size_t(at)]);
        char below = 0;
        if (isDash(at) && c > '-')
            below = '-';
        else if (!isDash(at) && c > '0')
            below = char(std::min<unsigned>(c - 1, '9'));
        if (!below)
            continue;
        // For "2023-05-1" the last character that can drop is at 8. '1' becomes '0' and the rest
        // fills with '9', giving 2023-05-09, so the key is 2 * 20230509 + 1, between the days 09
        // and 10.
        char day[kLength];
        for (int i = 0; i < kLength; ++i)
            day[i] = i < at ? prefix[size_t(i)] : isDash(i) ? '-' : '9';
        day[at] = below;
        return 2 * valueOf(day) + 1;
    }
    // An empty prefix ends up here.
    return -1; // below every day text
}

// A blob compares above every text, so its key is above every day's.
qint32 ofBlob() {
    return 2 * kGreatestDay + 1;
}

std::optional<qint32> boundValue(const QString& day) {
    if (day.size() != kLength)
        return std::nullopt;
    const QByteArray latin = day.toLatin1();
    for (int i = 0; i < kLength; ++i) {
        if (day[i].unicode() > 0x7f || !fits(i, latin[i]))
            return std::nullopt;
    }
    return valueOf(latin.constData());
}

} // namespace FoundingDateKey
