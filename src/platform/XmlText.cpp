/*
 * Escapes text for XML element content or attributes, and for spreadsheet cell text, which also
 * carries _xHHHH_ escapes for characters XML cannot hold; decodeSpreadsheetText undoes those.
 * isEscapeAt recognises that seven-character form in both directions.
 */
#include "XmlText.h"

namespace XmlText {

namespace {

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// "_xHHHH_" at `at`.
bool isEscapeAt(QStringView text, qsizetype at) {
    // Needs all seven characters: _, a lower-case x, four hex digits of either case, and _.
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        if (!isHexDigit(text[i]))
            return false;
    }
    return true;
}

void appendHexEscape(QString& out, char16_t code) {
    // Four upper-case hex digits, zero-padded: U+001F gives _x001F_.
    out += QStringLiteral("_x") + QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper() +
           QLatin1Char('_');
}

} // namespace

void appendEscaped(QString& out, QStringView text, bool attribute) {
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        case u'\r':
            // \r always goes as a reference, since an XML parser turns a bare \r into \n.
            out += QLatin1String("&#13;");
            break;
        case u'\n':
            // In attributes a parser turns a bare newline or tab into a space, so there they go as
            // references.
            if (attribute)
                out += QLatin1String("&#10;");
            else
                out += c;
            break;
        case u'\t':
            if (attribute)
                out += QLatin1String("&#9;");
            else
                out += c;
            break;
        default:
            // Other control characters cannot appear in XML at all.
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                out += c;
            break;
        }
    }
}

QString escaped(QStringView text, bool attribute) {
    QString out;
    // The output is at least as long as the input.
    out.reserve(text.size());
    appendEscaped(out, text, attribute);
    return out;
}

QStringView localName(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    // "w:t" gives "t"; a name without a colon is returned whole.
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

void appendSpreadsheetText(QString& out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A literal _x0041_ in the text becomes _x005F_x0041_, so decoding gives back _x0041_
        // rather than A.
        if (u == u'_' && isEscapeAt(text, i)) {
            out += QLatin1String("_x005F_");
            continue;
        }
        // U+0001 gives _x0001_; tab and newline stay as they are.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF) {
            appendHexEscape(out, u);
            continue;
        }
        switch (u) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
            break;
        }
    }
}

QString decodeSpreadsheetText(const QString& text) {
    // Without "_x" nothing can be an escape, so the text comes back unchanged.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && isEscapeAt(text, i)) {
            out += QChar(char16_t(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16)));
            // This step and the loop's own skip all seven characters: a_x0009_b decodes to a, tab,
            // b.
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace XmlText
