/*
 * Looks up one key in one section by reading the whole file into memory, decoding it and scanning
 * it line by line. A section header switches matching on or off, so a later section of the same
 * name is searched too. The first matching key=value line decides the result.
 */
#include "IniReader.h"

#include "ChineseText.h"

#include <QFile>
#include <QRegularExpression>

namespace IniReader {

namespace {
constexpr int kMaxValueLength = 254;
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
} // namespace

QString value(const QString& section, const QString& key, const QString& filePath) {
    QFile file(filePath);
    // A file over 16 MiB, or one that cannot be opened, gives an empty value, just as a missing
    // key does.
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    const QString text = ChineseText::decodeFileText(file.readAll());

    bool inSection = false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const int close = line.indexOf(u']');
            // Without a ']' the rest of the line is the name, so "[Tips" names Tips; "[Tips] x"
            // has close = 5, so mid(1, 4) gives "Tips".
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const int equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        QString found = line.mid(equals + 1);
        // Values in double quotes lose the quotes, as the system's INI reader does.
        const QString trimmedValue = found.trimmed();
        if (trimmedValue.size() >= 2 && trimmedValue.startsWith(u'"') && trimmedValue.endsWith(u'"'))
            found = trimmedValue.mid(1, trimmedValue.size() - 2);
        // An unquoted value is cut before it is trimmed, so leading spaces count toward the 254
        // characters.
        return found.left(kMaxValueLength).trimmed();
    }
    return {};
}

} // namespace IniReader
