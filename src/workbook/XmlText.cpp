#include "XmlText.h"

#include <QXmlStreamReader>
#include <cstdio>

namespace XmlText {

namespace {

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// "_xHHHH_" at `at`.
bool isEscapeAt(QStringView text, qsizetype at) {
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        if (!isHexDigit(text[i]))
            return false;
    }
    return true;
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
            out += QLatin1String("&#13;");
            break;
        case u'\n':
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
    out.reserve(text.size());
    appendEscaped(out, text, attribute);
    return out;
}

QStringView localName(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

void appendSpreadsheetText(QByteArray& utf8, QStringView text) {
    const auto hexEscape = [&utf8](char16_t code) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", unsigned(code));
        utf8 += "_x";
        utf8 += digits;
        utf8 += '_';
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            switch (u) {
            case u'&':
                utf8 += "&amp;";
                break;
            case u'<':
                utf8 += "&lt;";
                break;
            case u'>':
                utf8 += "&gt;";
                break;
            case u'\r':
                utf8 += "&#13;";
                break;
            case u'_':
                utf8 += isEscapeAt(text, i) ? "_x005F_" : "_";
                break;
            default:
                if (u < 0x20 && u != u'\t' && u != u'\n')
                    hexEscape(u);
                else
                    utf8 += char(u);
                break;
            }
        } else if (u < 0x800) {
            utf8 += char(0xC0 | (u >> 6));
            utf8 += char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t code = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            utf8 += char(0xF0 | (code >> 18));
            utf8 += char(0x80 | ((code >> 12) & 0x3F));
            utf8 += char(0x80 | ((code >> 6) & 0x3F));
            utf8 += char(0x80 | (code & 0x3F));
            ++i;
        } else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
            hexEscape(u); // not a character XML can carry
        } else {
            utf8 += char(0xE0 | (u >> 12));
            utf8 += char(0x80 | ((u >> 6) & 0x3F));
            utf8 += char(0x80 | (u & 0x3F));
        }
    }
}

QString decodeSpreadsheetText(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && isEscapeAt(text, i)) {
            out += QChar(char16_t(QStringView(text).mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString readElementText(QXmlStreamReader& reader, qsizetype maxCharacters, bool* tooLong) {
    QString text;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference: {
            const QStringView piece = reader.text();
            if (text.size() + piece.size() > maxCharacters) {
                text.append(piece.left(maxCharacters - text.size()));
                *tooLong = true;
            } else {
                text.append(piece);
            }
            break;
        }
        default:
            break;
        }
    }
    return text;
}

bool nextChild(QXmlStreamReader& reader, QStringView name) {
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement())
            return false;
        if (!reader.isStartElement())
            continue;
        if (name.isEmpty() || localName(reader.qualifiedName()) == name)
            return true;
        reader.skipCurrentElement();
    }
    return false;
}

} // namespace XmlText
