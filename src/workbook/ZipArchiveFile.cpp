#include "ZipArchiveFile.h"

#include <cstring>

namespace {

// The end record without its comment: signature, sizes and offsets, then the comment's length.
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kLongestComment = 0xFFFF;
constexpr qint64 kCommentLengthOffset = 20;

} // namespace

ZipArchiveFile::ZipArchiveFile(const QString& path)
    : m_file(path) {}

ZipArchiveFile::~ZipArchiveFile() {
    close();
}

bool ZipArchiveFile::open(OpenMode mode) {
    if ((mode & ReadWrite) != ReadOnly || !m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    m_commentLengthAt = -1;
    findEndRecord();
    // Unbuffered: each read starts where pos() says, as the library seeks about.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void ZipArchiveFile::close() {
    m_file.close();
    QIODevice::close();
}

void ZipArchiveFile::findEndRecord() {
    const qint64 tailSize = qMin(m_size, kEndRecordSize + kLongestComment);
    if (tailSize < kEndRecordSize || !m_file.seek(m_size - tailSize))
        return;
    const QByteArray tail = m_file.read(tailSize);
    if (tail.size() != tailSize)
        return;
    for (qint64 at = tailSize - kEndRecordSize; at >= 0; --at) {
        if (std::memcmp(tail.constData() + at, "PK\x05\x06", 4) != 0)
            continue;
        const qint64 commentLength =
            quint8(tail[at + kCommentLengthOffset]) | quint8(tail[at + kCommentLengthOffset + 1]) << 8;
        if (at + kEndRecordSize + commentLength != tailSize)
            continue;
        if (commentLength > 0) {
            m_size = m_size - tailSize + at + kEndRecordSize;
            m_commentLengthAt = m_size - kEndRecordSize + kCommentLengthOffset;
        }
        return;
    }
}

qint64 ZipArchiveFile::readData(char* data, qint64 maxSize) {
    const qint64 from = pos();
    const qint64 wanted = qMin(maxSize, m_size - from);
    if (wanted <= 0)
        return wanted == 0 ? 0 : -1;
    if (!m_file.seek(from))
        return -1;
    const qint64 got = m_file.read(data, wanted);
    if (got <= 0 || m_commentLengthAt < 0)
        return got;
    for (qint64 at = m_commentLengthAt; at < m_commentLengthAt + 2; ++at) {
        if (at >= from && at < from + got)
            data[at - from] = 0;
    }
    return got;
}
