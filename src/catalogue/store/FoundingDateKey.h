#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>

// The founding date as the advanced search compares it, held as one number per
// supplier. The query compares substr(foundDate, 1, 10) with a day "yyyy-MM-dd"
// as SQL compares texts (byte by byte, a blob above every text, Null never
// matching). Every stored value is ranked among the days so that two number
// comparisons give the same answer: a day "yyyy-MM-dd" is 2 * yyyymmdd, any
// other text sits just above the greatest day text below it.
namespace FoundingDateKey {

// No foundDate: neither bound matches it.
constexpr qint32 kNone = INT32_MIN;

// The key of a stored value; `prefix` is substr(foundDate, 1, 10) in UTF-8.
qint32 ofText(std::string_view prefix);
qint32 ofBlob();

// The number of a bound's text when it is a day "dddd-dd-dd" (yyyymmdd);
// nothing for any other text, which the memory does not rank.
std::optional<qint32> boundValue(const QString& day);

// substr(foundDate, 1, 10) >= day and <= day, the day given by boundValue().
inline bool notBefore(qint32 key, qint32 day) {
    return key >= 2 * day;
}
inline bool notAfter(qint32 key, qint32 day) {
    return key != kNone && key <= 2 * day;
}

} // namespace FoundingDateKey
