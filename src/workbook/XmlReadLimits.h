#pragma once

#include <QtGlobal>
#include <atomic>

// What reading the XML parts of one workbook may cost, over all its parts
// together and within each: the parser's work grows with the bytes unpacked,
// the elements and attributes (each costs about as much) and the namespace
// declarations in scope (each name is looked up among them), so each is counted.
struct XmlReadLimits {
    qint64 maxTokenUnits = 0; // the longest token, in characters of the part's encoding
    int maxDepth = 0;         // the deepest nesting of elements
    int maxAttributes = 0;    // of one element, namespace declarations included
    int maxNamespaces = 0;    // namespace declarations in scope at once
};

// What is left of one reading's allowance, shared by the parts it reads, and
// whether the reading was called off (from another thread).
struct XmlReadBudget {
    qint64 bytesLeft = 0;  // unpacked bytes
    qint64 markupLeft = 0; // elements and attributes of every part: each a name to read and resolve
    const std::atomic<bool>* stop = nullptr; // set: stop reading; null: never
};
