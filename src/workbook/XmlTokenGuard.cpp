#include "XmlTokenGuard.h"

#include <algorithm>
#include <cstring>

namespace {

// The longest XML declaration kept for its encoding; a real one is under 100 characters.
constexpr int maxDeclaration = 512;

// "UTF-8", "utf_8", "Utf8" → "utf8".
QByteArray encodingKey(const QByteArray& name) {
    QByteArray key;
    for (const char c : name) {
        if (c != '-' && c != '_')
            key += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return key;
}

// The value of encoding="…" in an XML declaration; empty without one.
QByteArray declaredEncoding(const QByteArray& declaration) {
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    qsizetype i = at + 8;
    while (i < declaration.size() &&
           (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t' ||
            declaration[i] == '\r' || declaration[i] == '\n'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return QByteArray("?"); // unreadable: taken as an encoding of its own
    const char quote = declaration[i];
    const qsizetype end = declaration.indexOf(quote, i + 1);
    return end < 0 ? QByteArray("?") : declaration.mid(i + 1, end - i - 1);
}

} // namespace

XmlTokenGuard::XmlTokenGuard(const XmlReadLimits& limits, XmlReadBudget& budget)
    : m_limits(limits)
    , m_budget(budget) {
    m_limits.maxDepth = qMin(m_limits.maxDepth, maxTrackedDepth);
}

bool XmlTokenGuard::feed(const char* data, qint64 size) {
    if (m_failure != Failure::None)
        return false;
    if (m_layout == Layout::Unknown) {
        const qint64 taken = qMin<qint64>(size, 4 - m_head.size());
        m_head.append(data, taken);
        data += taken;
        size -= taken;
        if (m_head.size() < 4)
            return true; // a part this short cannot hold anything large
        detectLayout();
        if (m_failure == Failure::None)
            feedUnits(m_head.constData(), m_head.size());
    }
    if (m_failure == Failure::None && size > 0)
        feedUnits(data, size);
    return m_failure == Failure::None;
}

// By the first four bytes, as the XML recommendation detects an encoding.
void XmlTokenGuard::detectLayout() {
    const auto byte = [&](int i) { return quint8(m_head[i]); };
    if (byte(0) == 0xFE && byte(1) == 0xFF)
        m_layout = Layout::Utf16BigEndian;
    else if (byte(0) == 0xFF && byte(1) == 0xFE && !(byte(2) == 0 && byte(3) == 0))
        m_layout = Layout::Utf16LittleEndian;
    else if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0 && byte(1) == 0) ||
             (byte(0) == '<' && byte(1) == 0 && byte(2) == 0 && byte(3) == 0))
        fail(Failure::Encoding); // UTF-32, which a package may not use
    else if (byte(0) == '<' && byte(1) == 0)
        m_layout = Layout::Utf16LittleEndian;
    else if (byte(0) == 0 && byte(1) == '<')
        m_layout = Layout::Utf16BigEndian;
    else
        m_layout = Layout::Utf8;
}

void XmlTokenGuard::feedUnits(const char* data, qint64 size) {
    const char* end = data + size;
    if (m_layout == Layout::Utf8) {
        while (data < end && m_failure == Failure::None) {
            if (m_state == State::Text) {
                // Most of a text is passed over at once: only its length and its end matter.
                const char* markup = static_cast<const char*>(std::memchr(data, '<', size_t(end - data)));
                const char* textEnd = markup ? markup : end;
                const qint64 length = textEnd - data;
                if (length > 0) {
                    m_inText = true;
                    if (!spend(std::count(data, textEnd, '&') * qint64(XmlWork::reference)))
                        return;
                }
                m_run += length;
                if (m_run > m_limits.maxTokenUnits) {
                    fail(Failure::TokenTooLong);
                    return;
                }
                if (!markup)
                    return;
                data = markup;
            }
            step(char16_t(quint8(*data++)));
        }
        return;
    }
    const bool bigEndian = m_layout == Layout::Utf16BigEndian;
    for (; data < end && m_failure == Failure::None; ++data) {
        if (m_pendingByte < 0) {
            m_pendingByte = quint8(*data);
            continue;
        }
        const quint8 second = quint8(*data);
        step(bigEndian ? char16_t(m_pendingByte << 8 | second) : char16_t(second << 8 | m_pendingByte));
        m_pendingByte = -1;
    }
}

void XmlTokenGuard::step(char16_t unit) {
    if (++m_run > m_limits.maxTokenUnits) {
        fail(Failure::TokenTooLong);
        return;
    }
    switch (m_state) {
    case State::Text:
        if (unit == u'<') {
            // The characters since the last markup are one token to the parser.
            if (m_inText && !spend(XmlWork::text))
                return;
            m_inText = false;
            m_run = 1;
            m_state = State::MarkupStart;
        } else {
            m_inText = true;
            if (unit == u'&' && !spend(XmlWork::reference))
                return;
        }
        break;
    case State::MarkupStart:
        if (unit == u'/') {
            if (!spend(XmlWork::endTag))
                return;
            m_state = State::EndTag;
        } else if (unit == u'!') {
            m_state = State::Bang;
            m_bang.clear();
        } else if (unit == u'?') {
            // Only the declaration, which comes first, where instructions are not allowed.
            if (!m_limits.notesAllowed && !m_atStart) {
                fail(Failure::Note);
                return;
            }
            if (!spend(XmlWork::instruction))
                return;
            m_state = State::Instruction;
            m_inDeclaration = m_atStart;
            m_declaration.clear();
        } else {
            if (!spend(XmlWork::startTag))
                return;
            m_state = State::StartTag;
            m_quote = 0;
            m_attributes = 0;
            m_declarations = 0;
            m_name.clear();
            m_nameEnded = false; // the element's own name comes first
        }
        break;
    case State::StartTag:
        startTagUnit(unit);
        break;
    case State::EndTag:
        if (unit == u'>') {
            if (m_depth > 0) {
                m_inScope -= m_declaredAt[size_t(m_depth)];
                m_declaredAt[size_t(m_depth)] = 0;
                --m_depth;
            }
            m_state = State::Text;
            m_run = 0;
            m_atStart = false;
        }
        break;
    case State::Bang: {
        static const QByteArray comment("--");
        static const QByteArray cdata("[CDATA[");
        m_bang += char(unit < 0x80 ? unit : 0x01);
        if (m_bang == comment) {
            if (!m_limits.notesAllowed) {
                fail(Failure::Note);
                return;
            }
            if (!spend(XmlWork::comment))
                return;
            m_state = State::Comment;
            unit = 0; // the dashes that opened a comment do not close it
        } else if (m_bang == cdata) {
            if (!spend(XmlWork::cdata))
                return;
            m_state = State::CData;
            unit = 0;
        } else if (!comment.startsWith(m_bang) && !cdata.startsWith(m_bang)) {
            fail(Failure::DocumentType); // "<!DOCTYPE", "<!ENTITY" and the like
            return;
        }
        break;
    }
    case State::Comment:
    case State::CData: {
        const char16_t closing = m_state == State::Comment ? u'-' : u']';
        if (unit == u'>' && m_previous == closing && m_beforePrevious == closing) {
            m_state = State::Text;
            m_run = 0;
            m_atStart = false;
            unit = 0;
        }
        break;
    }
    case State::Instruction:
        if (unit == u'>' && m_previous == u'?') {
            const bool declaration = m_inDeclaration && checkDeclaration();
            if (!declaration && !m_limits.notesAllowed) {
                fail(Failure::Note);
                return;
            }
            m_inDeclaration = false;
            m_state = State::Text;
            m_run = 0;
            m_atStart = false;
        } else if (m_inDeclaration && m_declaration.size() < maxDeclaration) {
            m_declaration += char(unit < 0x80 ? unit : 0x01);
        }
        break;
    }
    m_beforePrevious = m_previous;
    m_previous = unit;
}

// Counts the attributes of a start tag, and the namespace declarations among
// them, each when its value opens.
void XmlTokenGuard::startTagUnit(char16_t unit) {
    if (m_quote) {
        if (unit == m_quote) {
            m_quote = 0;
            m_nameEnded = true;
        } else if (unit == u'&') {
            spend(XmlWork::valueReference);
        }
        return;
    }
    if (unit == u'"' || unit == u'\'') {
        m_quote = unit;
        if (++m_attributes > m_limits.maxAttributes) {
            fail(Failure::TooManyAttributes);
            return;
        }
        if (!spend(XmlWork::attribute + (m_attributes - 1) / XmlWork::attributesPerExtraUnit +
                   (m_namePrefixed ? XmlWork::prefix : 0)))
            return;
        if (m_name == "xmlns" || m_name.startsWith("xmlns:")) {
            ++m_declarations;
            if (m_inScope + m_declarations > m_limits.maxNamespaces)
                fail(Failure::TooManyNamespaces);
        }
        return;
    }
    if (unit == u'>') {
        endTag(m_previous == u'/');
        return;
    }
    if (unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'=') {
        m_nameEnded = true;
        return;
    }
    if (m_nameEnded) {
        m_name.clear();
        m_namePrefixed = false;
        m_nameEnded = false;
    }
    if (unit == u':')
        m_namePrefixed = true;
    if (m_name.size() < 6)
        m_name += char(unit < 0x80 ? unit : 0x01);
}

void XmlTokenGuard::endTag(bool selfClosing) {
    if (selfClosing && !spend(XmlWork::endTag))
        return;
    if (!selfClosing) {
        if (++m_depth > m_limits.maxDepth) {
            fail(Failure::TooDeep);
            return;
        }
        m_declaredAt[size_t(m_depth)] = m_declarations;
        m_inScope += m_declarations;
    }
    m_state = State::Text;
    m_run = 0;
    m_atStart = false;
}

// The parser decodes the rest of the part by the declaration's encoding, so
// it has to be the one the part was read in here. False for another instruction.
bool XmlTokenGuard::checkDeclaration() {
    if (!m_declaration.startsWith("xml") || m_declaration.size() < 4 ||
        !(m_declaration[3] == ' ' || m_declaration[3] == '\t' || m_declaration[3] == '\r' ||
          m_declaration[3] == '\n'))
        return false;
    const QByteArray declared = encodingKey(declaredEncoding(m_declaration));
    if (declared.isEmpty())
        return true;
    const bool withByteOrderMark = m_head.startsWith("\xFE\xFF") || m_head.startsWith("\xFF\xFE");
    bool agrees = false;
    switch (m_layout) {
    case Layout::Utf8:
        agrees = declared == "utf8";
        break;
    case Layout::Utf16LittleEndian:
        agrees = declared == "utf16le" || declared == "utf16";
        break;
    case Layout::Utf16BigEndian:
        agrees = declared == "utf16be" || (declared == "utf16" && withByteOrderMark);
        break;
    case Layout::Unknown:
        break;
    }
    if (!agrees)
        fail(Failure::Encoding);
    return true;
}

bool XmlTokenGuard::spend(qint64 units) {
    m_budget.workLeft -= units;
    if (m_budget.workLeft >= 0)
        return true;
    fail(Failure::TooMuchWork);
    return false;
}

void XmlTokenGuard::fail(Failure failure) {
    if (m_failure == Failure::None)
        m_failure = failure;
}
