#include "CellRange.h"

#include <charconv>

QString CellRange::columnName(int column) {
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

void CellRange::appendCellName(QString& out, int row, int column) {
    char16_t letters[3];
    int count = 0;
    while (column > 0 && count < 3) {
        letters[count++] = char16_t(u'A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (count > 0)
        out += QChar(letters[--count]);
    out += QString::number(row);
}

void CellRange::appendCellName(QByteArray& out, int row, int column) {
    char letters[3];
    int count = 0;
    while (column > 0 && count < 3) {
        letters[count++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (count > 0)
        out += letters[--count];
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
    out.append(digits, end - digits);
}

bool CellRange::parseCell(QStringView text, int* row, int* column) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    int c = 0;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128) {
        c = c * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        if (c > maxColumn)
            return false;
        ++i;
    }
    if (i == lettersStart)
        return false;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype digitsStart = i;
    qint64 r = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        r = r * 10 + (text[i].unicode() - u'0');
        if (r > maxRow)
            return false;
        ++i;
    }
    if (i == digitsStart || i != text.size() || r < 1)
        return false;
    *row = int(r);
    *column = c;
    return true;
}

QString CellRange::toString() const {
    QString out;
    appendCellName(out, firstRow, firstColumn);
    if (lastRow != firstRow || lastColumn != firstColumn) {
        out += QLatin1Char(':');
        appendCellName(out, lastRow, lastColumn);
    }
    return out;
}

bool CellRange::parse(QStringView text, CellRange* range) {
    const qsizetype colon = text.indexOf(u':');
    CellRange result;
    if (colon < 0) {
        if (!parseCell(text, &result.firstRow, &result.firstColumn))
            return false;
        result.lastRow = result.firstRow;
        result.lastColumn = result.firstColumn;
    } else if (!parseCell(text.left(colon), &result.firstRow, &result.firstColumn) ||
               !parseCell(text.mid(colon + 1), &result.lastRow, &result.lastColumn)) {
        return false;
    }
    if (result.lastRow < result.firstRow || result.lastColumn < result.firstColumn)
        return false;
    *range = result;
    return true;
}
