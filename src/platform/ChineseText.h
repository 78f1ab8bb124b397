#pragma once

#include <QByteArray>
#include <QString>

// Text in the Chinese code page (GBK) that older files and the length limits use.
namespace ChineseText {

// Length in bytes as the Chinese code page counts it: 1 for ASCII, 2 for a
// Chinese character (and any other character outside ASCII).
int byteLength(const QString& text);

// Decodes GBK bytes; returns false when they are not valid GBK.
bool decodeGbk(const QByteArray& bytes, QString* text);

// Decodes a text file's bytes: UTF-8 (with or without a byte-order mark) when
// valid, otherwise GBK, otherwise Latin-1 so that nothing is lost.
QString decodeFileText(const QByteArray& bytes);

} // namespace ChineseText
