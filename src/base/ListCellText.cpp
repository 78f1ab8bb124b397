#include "ListCellText.h"

#include "Database.h"

#include <QLocale>

QString listCellText(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

std::string_view listCellUtf8(const RowView& row, int column, QByteArray& scratch) {
    const ColumnView value = row.column(column);
    if (value.isNull())
        return {};
    if (value.isReal()) {
        scratch = QByteArray::number(value.real(), 'g', 15);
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
