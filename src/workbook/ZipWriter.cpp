#include "ZipWriter.h"

#include "AppError.h"
#include "DataCheck.h"

#include <QIODevice>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

ZipWriter::ZipWriter(QIODevice& device, const QDateTime& entryTime)
    : m_zip(std::make_unique<QuaZip>(&device))
    , m_entryTime(entryTime) {
    // The device can seek, so each entry's sizes go into its own header.
    m_zip->setDataDescriptorWritingEnabled(false);
    // The caller decides whether the device's contents count: it is never closed here.
    m_zip->setAutoClose(false);
    if (!m_zip->open(QuaZip::mdCreate))
        fail(QString());
}

ZipWriter::~ZipWriter() {
    // An archive left unfinished is the caller's to throw away.
    m_entry.reset();
    if (m_zip->isOpen())
        m_zip->close();
}

void ZipWriter::fail(const QString& name) const {
    throw AppError(
        QStringLiteral("无法生成工作簿的压缩内容（%1，错误码 %2）。").arg(name).arg(m_zip->getZipError()),
        QStringLiteral("Workbook"), 4);
}

void ZipWriter::addEntry(const QString& name, const QByteArray& data) {
    beginEntry(name);
    append(data);
    endEntry();
}

void ZipWriter::beginEntry(const QString& name) {
    checkData(!m_entry, "a workbook part begun inside another");
    m_entryName = name;
    m_entry = std::make_unique<QuaZipFile>(m_zip.get());
    QuaZipNewInfo info(name);
    info.dateTime = m_entryTime;
    // Unpacked by hand, the parts are ordinary readable files.
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (!m_entry->open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 6))
        fail(name);
}

void ZipWriter::append(const char* data, qint64 size) {
    checkData(bool(m_entry), "a workbook part written outside its entry");
    if (size > 0 && m_entry->write(data, size) != size)
        fail(m_entryName);
}

void ZipWriter::endEntry() {
    checkData(bool(m_entry), "a workbook part ended before it began");
    m_entry->close();
    const int error = m_entry->getZipError();
    m_entry.reset();
    if (error != ZIP_OK)
        fail(m_entryName);
}

void ZipWriter::finish() {
    m_zip->close();
    if (m_zip->getZipError() != ZIP_OK)
        fail(QString());
}
