#include "DataFileValues.h"

#include "DataFileNames.h"
#include "Database.h"

namespace DataFileValues {

namespace {

using DataFileBounds::Measure;
using Stored = ColumnView::StoredType;

// What a text takes, counted from its UTF-8 as the program's limits count it.
struct TextSize {
    bool valid = true;
    qint64 characters = 0; // UTF-16 units, as a text box counts them
    qint64 bytes = 0;      // the Chinese code page's bytes: 1 for ASCII, 2 for any other character
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no NUL.
TextSize measure(const char* text, qint64 length) {
    TextSize size;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (qint64 i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if (lead == 0)
                return {false};
            ++size.characters;
            ++size.bytes;
            ++i;
            continue;
        }
        int extra = 0;
        quint32 point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            point = lead & 0x07;
        } else {
            return {false};
        }
        if (i + extra >= length)
            return {false};
        for (int k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return {false};
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        if ((extra == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (extra == 3 && (point < 0x10000 || point > 0x10FFFF)))
            return {false};
        size.characters += extra == 3 ? 2 : 1;
        size.bytes += 2;
        i += extra + 1;
    }
    return size;
}

} // namespace

std::vector<Column> columnsOf(const Database& db, const QString& table) {
    std::vector<Column> columns;
    // The name is one of the program's own tables, never a value from outside.
    const RecordSet info = db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    for (qint64 row = 0; row < info.rowCount(); ++row) {
        Column column;
        column.name = info.text(row, QStringLiteral("name"));
        const QString type = info.text(row, QStringLiteral("type")).toUpper();
        // sqlite_sequence declares no types: its name is text, its seq a number.
        if (type.startsWith(QStringLiteral("INT")) || (type.isEmpty() && column.name == u"seq"))
            column.kind = Kind::Integer;
        else if (type.startsWith(QStringLiteral("REAL")))
            column.kind = Kind::Real;
        column.notNull = info.integer(row, QStringLiteral("notnull")) != 0;
        column.id = column.kind == Kind::Integer && info.integer(row, QStringLiteral("pk")) != 0;
        column.neverNegative = DataFileBounds::neverNegative(table, column.name);
        // A table's sequence is the ID its next row follows: within the IDs' range, so
        // that the writers' refusal past it stays the only limit a file reaches.
        if (column.id || (table == u"sqlite_sequence" && column.name == u"seq"))
            column.highest = DataFileBounds::kHighestId;
        column.text = DataFileBounds::mostText(table, column.name);
        column.label = DataFileNames::column(table, column.name);
        columns.push_back(column);
    }
    return columns;
}

QString faultOf(const QString& table, const Column& column, const ColumnView& value) {
    const Stored stored = value.storedType();
    if (stored == Stored::Null) {
        if (column.notNull || column.id)
            return QStringLiteral("%1为空").arg(column.label);
        return {};
    }
    switch (column.kind) {
    case Kind::Integer: {
        if (stored != Stored::Integer)
            return QStringLiteral("%1不是整数").arg(column.label);
        const qint64 number = value.integer();
        if (column.id && (number < DataFileBounds::kLowestId || number > DataFileBounds::kHighestId))
            return QStringLiteral("%1的ID %2超出本系统的范围").arg(DataFileNames::table(table)).arg(number);
        if (number < (column.neverNegative ? 0 : DataFileBounds::kLowestNumber) || number > column.highest)
            return QStringLiteral("%1的值%2超出本系统的范围").arg(column.label).arg(number);
        return {};
    }
    case Kind::Real:
        if (stored != Stored::Integer && stored != Stored::Real)
            return QStringLiteral("%1不是数字").arg(column.label);
        if (stored == Stored::Real && !qIsFinite(value.real()))
            return QStringLiteral("%1不是有限的数字").arg(column.label);
        return {};
    case Kind::Text: {
        if (stored != Stored::Text)
            return QStringLiteral("%1不是文字").arg(column.label);
        const auto [text, length] = value.utf8View();
        const TextSize size = measure(text, length);
        if (!size.valid)
            return QStringLiteral("%1含有无效的UTF-8文字").arg(column.label);
        if (column.text.measure == Measure::Characters && size.characters > column.text.most)
            return QStringLiteral("%1超过%2个字").arg(column.label).arg(column.text.most);
        if (column.text.measure == Measure::Bytes && size.bytes > column.text.most)
            return QStringLiteral("%1超过%2个字节（%3个汉字）")
                .arg(column.label)
                .arg(column.text.most)
                .arg(column.text.most / 2);
        return {};
    }
    }
    return {};
}

} // namespace DataFileValues
