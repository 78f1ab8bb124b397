/*
 * Reads small system files and Qt's QSysInfo to describe the machine. The file readers take their
 * paths as parameters and return the empty text, or -1 for memory, when a file is missing or says
 * nothing usable.
 */
#include "SystemInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace SystemInfo {

namespace {

QString readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 64 KiB; an unreadable file gives the empty text.
    return QString::fromUtf8(file.read(64 * 1024));
}

QString unquote(QString value) {
    value = value.trimmed();
    // Drops one pair of matching quotes: "Foo 1" gives Foo 1, while "Foo 1' keeps both marks.
    if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) &&
        value.endsWith(value.front()))
        value = value.mid(1, value.size() - 2);
    return value.trimmed();
}

} // namespace

QString distributionName(const QString& osReleasePath) {
    QString prettyName, name, version;
    const QStringList lines = readSmallFile(osReleasePath).split(u'\n');
    for (const QString& line : lines) {
        // Splits at the first '=', so values may hold '='; a later line with the same key replaces
        // an earlier one.
        const int equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unquote(line.mid(equals + 1));
        if (key == u"PRETTY_NAME")
            prettyName = value;
        else if (key == u"NAME")
            name = value;
        else if (key == u"VERSION")
            version = value;
    }
    if (!prettyName.isEmpty())
        return prettyName;
    // NAME=Foo and VERSION=2 give "Foo 2"; with neither, the empty text.
    return (name + u' ' + version).trimmed();
}

QString kernelVersion() {
    return QSysInfo::kernelVersion();
}

qint64 memoryMegabytes(const QString& meminfoPath) {
    static const QRegularExpression memTotal(QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = memTotal.match(readSmallFile(meminfoPath));
    if (!match.hasMatch())
        return -1;
    // MemTotal counts kB; 16318480 kB gives 15936 MB, rounded down.
    return match.captured(1).toLongLong() / 1024;
}

QString systemType() {
    return QSysInfo::currentCpuArchitecture();
}

QString computerType(const QString& dmiFolder) {
    // Trimmed to drop the file's trailing newline.
    return readSmallFile(dmiFolder + QStringLiteral("/product_name")).trimmed();
}

} // namespace SystemInfo
