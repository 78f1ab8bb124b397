/*
 * Measures and decodes Chinese text. decodeFileText drops a UTF-8 byte order mark and decodes
 * strict UTF-8. On a decoding error it tries GB18030 through iconv, and as a last resort Latin-1.
 */
#include "ChineseText.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace ChineseText {

int byteLength(const QString& text) {
    int bytes = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        if (it->isHighSurrogate())
            ++it; // one character outside the basic plane
        // Characters below 0x80 count one byte and all others two, so "a中" gives 3.
        bytes += it != text.cend() && it->unicode() < 0x80 ? 1 : 2;
    }
    return bytes;
}

bool decodeGbk(const QByteArray& bytes, QString* text) {
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray input = bytes;
    // The output buffer allows four UTF-8 bytes per input byte.
    QByteArray output(input.size() * 4 + 4, '\0');
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // Any unconvertible or left-over input rejects the whole text.
    if (result == size_t(-1) || inLeft != 0)
        return false;
    output.truncate(output.size() - int(outLeft));
    *text = QString::fromUtf8(output);
    return true;
}

QString decodeFileText(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    if (decodeGbk(body, &text))
        return text;
    // Latin-1 gives a character for every byte.
    return QString::fromLatin1(body);
}

} // namespace ChineseText
