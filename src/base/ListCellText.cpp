#include "ListCellText.h"

#include "Database.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// A floating-point value as QString::number(value, 'g', 15) writes it, into
// `buffer`, without the big-number arithmetic Qt's precision mode needs (a list
// of 30,000 amounts spent most of its time there). std::to_chars writes the
// shortest text that reads back as the value; where that text has at most 15
// significant digits and 'g' would not use the exponent form, it is exactly
// what Qt writes. Anything else (zero, values that are not finite, more digits
// than 15, where rounding could differ) is left to Qt: 0 then.
size_t realCellText(double value, char (&buffer)[32]) {
    if (value == 0 || !std::isfinite(value) || std::fabs(value) >= 1e15 || std::fabs(value) < 1e-4)
        return 0;
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return 0;
    int digits = 0;
    int zerosAfterPoint = 0;
    bool significant = false;
    bool afterPoint = false;
    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.') {
            afterPoint = true;
        } else if (*c >= '1' && *c <= '9') {
            significant = true;
            ++digits;
        } else if (*c == '0') {
            if (significant)
                ++digits;
            else if (afterPoint)
                ++zerosAfterPoint;
        }
    }
    // 'g' writes 0.0001 but 1e-05, and 15 digits at most.
    if (digits > 15 || zerosAfterPoint > 3)
        return 0;
    return size_t(end - buffer);
}

} // namespace

QString realListCellText(double value) {
    char buffer[32];
    if (const size_t length = realCellText(value, buffer))
        return QString::fromLatin1(buffer, qsizetype(length));
    return QString::number(value, 'g', 15);
}

QString listCellText(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return realListCellText(value.toDouble());
    return value.toString();
}

std::string_view listCellUtf8(const RowView& row, int column, QByteArray& scratch) {
    const ColumnView value = row.column(column);
    if (value.isNull())
        return {};
    if (value.isReal()) {
        char buffer[32];
        if (const size_t length = realCellText(value.real(), buffer)) {
            scratch.resize(qsizetype(length));
            std::memcpy(scratch.data(), buffer, length);
        } else {
            scratch = QByteArray::number(value.real(), 'g', 15);
        }
        return {scratch.constData(), size_t(scratch.size())};
    }
    const auto [text, length] = value.utf8View();
    return {text, size_t(length)};
}

std::string_view storedTextUtf8(const RowView& row, int column, QByteArray& scratch) {
    const ColumnView value = row.column(column);
    if (value.isNull())
        return {};
    if (value.isReal()) {
        scratch = QByteArray::number(value.real(), 'g', QLocale::FloatingPointShortest);
        return {scratch.constData(), size_t(scratch.size())};
    }
    const auto [text, length] = value.utf8View();
    return {text, size_t(length)};
}

std::string_view trimmedUtf8(std::string_view text, QByteArray& scratch) {
    // ASCII blanks are cut in place; a text that starts or ends with any other
    // character goes through a string, whose idea of a blank is wider.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty() ||
        (static_cast<unsigned char>(text.front()) < 0x80 && static_cast<unsigned char>(text.back()) < 0x80))
        return text;
    scratch = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().toUtf8();
    return {scratch.constData(), size_t(scratch.size())};
}
