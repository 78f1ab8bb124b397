#include "ZipPartStream.h"

#include <cstring>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

ZipPartStream::ZipPartStream(QuaZip& zip, qint64 limit, qint64 maxTokenBytes)
    : m_file(std::make_unique<QuaZipFile>(&zip))
    , m_limit(limit)
    , m_maxTokenBytes(maxTokenBytes) {}

ZipPartStream::~ZipPartStream() {
    close();
}

bool ZipPartStream::open(OpenMode mode) {
    if (mode != QIODevice::ReadOnly || !m_file->open(QIODevice::ReadOnly)) {
        m_failure = Failure::Damaged;
        return false;
    }
    return QIODevice::open(mode);
}

void ZipPartStream::close() {
    if (m_file->isOpen())
        m_file->close();
    QIODevice::close();
}

qint64 ZipPartStream::readData(char* data, qint64 maxSize) {
    if (m_failure != Failure::None)
        return -1;
    const qint64 got = m_file->read(data, maxSize);
    if (got < 0) {
        m_failure = Failure::Damaged;
        return -1;
    }
    m_unpacked += got;
    if (m_unpacked > m_limit) {
        m_failure = Failure::TooLarge;
        return -1;
    }
    const char* end = data + got;
    for (const char* from = data; from < end;) {
        const char* markup = static_cast<const char*>(std::memchr(from, '<', size_t(end - from)));
        m_sinceMarkup += (markup ? markup : end) - from;
        if (m_sinceMarkup > m_maxTokenBytes) {
            m_failure = Failure::TokenTooLarge;
            return -1;
        }
        if (!markup)
            break;
        m_sinceMarkup = 0;
        from = markup + 1;
    }
    return got;
}

bool ZipPartStream::finish() {
    char buffer[65536];
    while (m_failure == Failure::None && read(buffer, sizeof buffer) > 0) {
    }
    if (m_failure != Failure::None)
        return false;
    m_file->close();
    if (m_file->getZipError() != UNZ_OK) {
        m_failure = Failure::Damaged;
        return false;
    }
    return true;
}
