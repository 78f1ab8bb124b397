#pragma once

#include "XmlReadLimits.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>

// Watches the bytes of an XML part on their way to QXmlStreamReader, which
// holds a whole token (a text, a tag, a comment, a CDATA section) and every
// open element in memory before it returns anything. It reads the part as the
// parser will, in UTF-8 or UTF-16 (the only encodings a package's XML may
// use), and stops the part at the first token longer than `maxTokenUnits`
// characters of its encoding, the first element nested deeper than
// `maxDepth`, a document type declaration, another encoding, or a comment or
// processing instruction where the limits allow none; and it counts
// what costs the parser work beside the bytes: every token the parser handles
// (start and end tags, attributes, texts, references, comments, processing
// instructions, CDATA sections), each at its XmlWork, taken from the budget
// shared with the other parts of the file; the attributes of each element; and
// the namespace declarations in scope, which the parser searches for every name.
class XmlTokenGuard {
public:
    enum class Failure {
        None,
        TokenTooLong,
        TooDeep,
        DocumentType,
        Encoding,
        TooMuchWork,
        TooManyAttributes,
        TooManyNamespaces,
        Note // a comment or processing instruction where none is allowed
    };

    XmlTokenGuard(const XmlReadLimits& limits, XmlReadBudget& budget);

    // False once the bytes so far break a limit; failure() says which.
    bool feed(const char* data, qint64 size);
    Failure failure() const { return m_failure; }

private:
    enum class Layout { Unknown, Utf8, Utf16LittleEndian, Utf16BigEndian };
    enum class State { Text, MarkupStart, StartTag, EndTag, Bang, Comment, CData, Instruction };

    void detectLayout();
    void feedUnits(const char* data, qint64 size);
    void step(char16_t unit);
    void startTagUnit(char16_t unit);
    void endTag(bool selfClosing);
    bool checkDeclaration();
    // Takes `units` from the budget; false, and failed, once it is spent.
    bool spend(qint64 units);
    void fail(Failure failure);

    static constexpr int maxTrackedDepth = 256;

    XmlReadLimits m_limits;
    XmlReadBudget& m_budget;
    Layout m_layout = Layout::Unknown;
    QByteArray m_head;      // the first bytes, until the layout is known
    int m_pendingByte = -1; // the first byte of a UTF-16 unit split between two feeds
    State m_state = State::Text;
    qint64 m_run = 0; // units of the token being read
    int m_depth = 0;
    // Of the start tag being read: its attributes, its namespace declarations, and
    // the start of the attribute name being read ("xmlns", "xmlns:…"), at most 6 units.
    int m_attributes = 0;
    int m_declarations = 0;
    QByteArray m_name;
    bool m_namePrefixed = false; // the name being read has a prefix
    bool m_nameEnded = true;
    // The namespace declarations of each open element, and of them all.
    std::array<int, maxTrackedDepth + 1> m_declaredAt{};
    int m_inScope = 0;
    char16_t m_quote = 0;          // the quote of the attribute value being read; 0 outside one
    char16_t m_previous = 0;       // the unit before, for "/>"
    char16_t m_beforePrevious = 0; // and the one before it, for "-->", "]]>"
    QByteArray m_bang;             // what follows "<!", until it reads as a comment or CDATA
    bool m_inText = false;         // characters came since the last markup
    bool m_atStart = true;         // no token read yet: a declaration may come
    bool m_inDeclaration = false;
    QByteArray m_declaration; // the XML declaration, for its encoding
    Failure m_failure = Failure::None;
};
