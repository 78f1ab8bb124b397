/*
 * Turns a QTextDocument into RTF in one pass over its blocks and fragments. Each fragment gets a
 * full character format after \plain, naming its font and colour by their index in tables that
 * fill as the body is written. Because of that, the tables are written out only once the body is
 * done, though they sit ahead of it in the output. save hands the bytes to writeFileAtomically.
 */
#include "RtfWriter.h"

#include "AtomicFile.h"

#include "AppError.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace {

// Backslash and braces get a backslash; tab and line breaks become control words; other control
// characters, \r among them, are dropped.
void appendEscaped(QByteArray& out, QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == 0x2028 || u == u'\n') {
            out += "\\line ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // \uN takes a signed 16-bit number; "?" stands in for readers without Unicode.
            out += "\\u";
            out += QByteArray::number(int(qint16(u)));
            out += '?';
        }
    }
}

class FontTable {
public:
    // Indexes count from 0 in order of first use; a family met again keeps its index.
    int indexOf(const QString& family) {
        const qsizetype index = m_families.indexOf(family);
        if (index >= 0)
            return int(index);
        m_families << family;
        return int(m_families.size()) - 1;
    }
    QByteArray toRtf() const {
        QByteArray out = "{\\fonttbl";
        for (qsizetype i = 0; i < m_families.size(); ++i) {
            const QString& family = m_families[i];
            const bool chinese =
                std::any_of(family.begin(), family.end(), [](QChar c) { return c.unicode() >= 0x80; });
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + (chinese ? "134 " : "0 ");
            appendEscaped(out, family);
            out += ";}";
        }
        return out + "}";
    }

private:
    QStringList m_families;
};

class ColorTable {
public:
    // 0 is the automatic colour.
    int indexOf(const QColor& color) {
        // The list holds only real colours, so list position 0 is table index 1, the ';' that
        // opens the table being the automatic entry.
        const qsizetype index = m_colors.indexOf(color.rgb());
        if (index >= 0)
            return int(index) + 1;
        m_colors << color.rgb();
        return int(m_colors.size());
    }
    QByteArray toRtf() const {
        QByteArray out = "{\\colortbl ;";
        for (const QRgb rgb : m_colors)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
                   "\\blue" + QByteArray::number(qBlue(rgb)) + ";";
        return out + "}";
    }

private:
    QList<QRgb> m_colors;
};

QString familyOf(const QTextCharFormat& format, const QTextDocument& document) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? document.defaultFont().family() : families.first();
}

double sizeOf(const QTextCharFormat& format, const QTextDocument& document) {
    const double size = format.fontPointSize();
    if (size > 0)
        return size;
    // pointSizeF is not positive for a font sized in pixels; 12 points is the fallback then.
    return document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF() : 12;
}

QByteArray alignmentOf(Qt::Alignment alignment) {
    // Centre is checked first, then right, then justify; anything else, left included, is \ql.
    if (alignment & Qt::AlignHCenter)
        return "\\qc";
    if (alignment & Qt::AlignRight)
        return "\\qr";
    if (alignment & Qt::AlignJustify)
        return "\\qj";
    return "\\ql";
}

} // namespace

QByteArray RtfWriter::toRtf(const QTextDocument& document) {
    FontTable fonts;
    ColorTable colors;
    QByteArray body;
    const auto characterFormat = [&](const QTextCharFormat& format) {
        // \plain resets every property before each run, so nothing carries over from the run
        // before. \fs counts half points: 10.5 points gives 21.
        QByteArray out = "\\plain\\f" + QByteArray::number(fonts.indexOf(familyOf(format, document))) +
                         "\\fs" + QByteArray::number(std::lround(sizeOf(format, document) * 2));
        if (format.fontWeight() >= QFont::DemiBold)
            out += "\\b";
        if (format.fontItalic())
            out += "\\i";
        if (format.fontUnderline())
            out += "\\ul";
        // A run without a foreground brush writes no \cf.
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            out += "\\cf" + QByteArray::number(colors.indexOf(format.foreground().color()));
        return out + ' ';
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += "\\pard" + alignmentOf(block.blockFormat().alignment());
        bool empty = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            body += characterFormat(fragment.charFormat());
            appendEscaped(body, fragment.text());
            empty = false;
        }
        // An empty line keeps its font size, and so its height.
        if (empty)
            body += characterFormat(block.charFormat());
        // \par only separates blocks, so the last block adds no empty paragraph at the end.
        if (block.next().isValid())
            body += "\\par\r\n";
    }
    // The font and colour tables are read only now, after the body has filled them.
    return "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1" + fonts.toRtf() + colors.toRtf() + "\r\n\\viewkind4" +
           body + "\r\n}\r\n";
}

void RtfWriter::save(const QTextDocument& document, const QString& path) {
    writeFileAtomically(path, toRtf(document), QStringLiteral("无法保存文件 %1。（%2）"),
                        QStringLiteral("RtfWriter"), 1);
}
