#include "ZipPartStream.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

ZipPartStream::ZipPartStream(QuaZip& zip, qint64 limit, const XmlReadLimits& limits, XmlReadBudget& budget)
    : m_file(std::make_unique<QuaZipFile>(&zip))
    , m_limit(limit)
    , m_budget(budget)
    , m_guard(limits, budget) {}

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
    if (m_budget.stop && m_budget.stop->load(std::memory_order_relaxed)) {
        m_failure = Failure::Stopped;
        return -1;
    }
    // Never more than the limits leave, plus one byte to tell that the part goes on.
    const qint64 allowed = qMin(m_limit - m_unpacked, m_budget.bytesLeft) + 1;
    const qint64 got = m_file->read(data, qMin(maxSize, qMax<qint64>(1, allowed)));
    if (got < 0) {
        m_failure = Failure::Damaged;
        return -1;
    }
    m_unpacked += got;
    m_budget.bytesLeft -= got;
    if (m_unpacked > m_limit) {
        m_failure = Failure::TooLarge;
        return -1;
    }
    if (m_budget.bytesLeft < 0) {
        m_failure = Failure::OverBudget;
        return -1;
    }
    if (!m_guard.feed(data, got)) {
        switch (m_guard.failure()) {
        case XmlTokenGuard::Failure::TooDeep:
            m_failure = Failure::TooDeep;
            break;
        case XmlTokenGuard::Failure::DocumentType:
            m_failure = Failure::DocumentType;
            break;
        case XmlTokenGuard::Failure::Encoding:
            m_failure = Failure::Encoding;
            break;
        case XmlTokenGuard::Failure::TooMuchWork:
            m_failure = Failure::TooMuchWork;
            break;
        case XmlTokenGuard::Failure::TooManyAttributes:
            m_failure = Failure::TooManyAttributes;
            break;
        case XmlTokenGuard::Failure::TooManyNamespaces:
            m_failure = Failure::TooManyNamespaces;
            break;
        case XmlTokenGuard::Failure::Note:
            m_failure = Failure::Note;
            break;
        case XmlTokenGuard::Failure::TokenTooLong:
        case XmlTokenGuard::Failure::None:
            m_failure = Failure::TokenTooLarge;
            break;
        }
        return -1;
    }
    if (m_budget.unpacked)
        m_budget.unpacked();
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
