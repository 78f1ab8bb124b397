#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

// What reading the XML parts of one workbook may cost, over all its parts
// together and within each: the parser's work grows with the bytes unpacked,
// the tokens it handles (XmlWork says what each costs) and the namespace
// declarations in scope (each name is looked up among them), so each is counted.
struct XmlReadLimits {
    qint64 maxTokenUnits = 0; // the longest token, in characters of the part's encoding
    int maxDepth = 0;         // the deepest nesting of elements
    int maxAttributes = 0;    // of one element, namespace declarations included
    int maxNamespaces = 0;    // namespace declarations in scope at once
    // Comments and processing instructions (but the XML declaration) may be read; where
    // they may not, as in a worksheet, which no spreadsheet program writes them into, they fail.
    bool notesAllowed = true;
};

// The work each kind of token costs the reader, in units of about 100 ns of
// processor time (measured through the import: the parser, the reader's own
// handling of the token and what it builds of it), so that a budget of units
// bounds the time of any file, whatever its tokens are.
namespace XmlWork {
constexpr int startTag = 2;
constexpr int endTag = 2; // "</a>", or the "/>" of an empty element: the parser reports an end either way
// An attribute costs more the more came before it in its element, each checked against them.
constexpr int attribute = 3;
constexpr int attributesPerExtraUnit = 8;
constexpr int prefix = 1;         // an attribute's prefix is looked up among the declarations in scope
constexpr int text = 2;           // a run of characters between two pieces of markup
constexpr int reference = 2;      // "&amp;", "&#38;" in a text: resolved one by one
constexpr int valueReference = 3; // the same in an attribute's value
constexpr int comment = 3;        // the parser takes longer for each the more came before
constexpr int instruction = 2;
constexpr int cdata = 4;
} // namespace XmlWork

// What is left of one reading's allowance, shared by the parts it reads, and
// whether the reading was called off (from another thread).
struct XmlReadBudget {
    qint64 bytesLeft = 0;                    // unpacked bytes
    qint64 workLeft = 0;                     // units of XmlWork of every part
    const std::atomic<bool>* stop = nullptr; // set: stop reading; null: never
    // Called after each piece unpacked, on the reading thread; may be empty.
    std::function<void()> unpacked;
};
