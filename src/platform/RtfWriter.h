#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes a text document as Rich Text Format for word processors: one
// paragraph per block with its alignment, and each run's font, size, weight,
// slant and colour. Text outside ASCII goes as \uN? escapes, so Chinese text
// reads the same in any program.
class RtfWriter {
public:
    static QByteArray toRtf(const QTextDocument& document);
    // Writes to a temporary file that then replaces `path`; throws AppError.
    static void save(const QTextDocument& document, const QString& path);
};
