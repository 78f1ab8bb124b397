#pragma once

#include <QIODevice>
#include <memory>

class QuaZip;
class QuaZipFile;

// One part of a zip archive, unpacked while it is read, for parts that come
// from outside. Reading fails once more than `limit` bytes came out (the size
// the archive declares may lie) or once a stretch without any "<" grows past
// `maxTokenBytes`, so that no single XML value or tag can fill the memory.
// The archive's current file must be the part when the stream opens.
class ZipPartStream : public QIODevice {
public:
    enum class Failure { None, TooLarge, TokenTooLarge, Damaged };

    ZipPartStream(QuaZip& zip, qint64 limit, qint64 maxTokenBytes);
    ~ZipPartStream() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesUnpacked() const { return m_unpacked; }
    Failure failure() const { return m_failure; }
    // Reads to the end and checks the archive's checksum of the part.
    bool finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<QuaZipFile> m_file;
    qint64 m_limit;
    qint64 m_maxTokenBytes;
    qint64 m_unpacked = 0;
    qint64 m_sinceMarkup = 0;
    Failure m_failure = Failure::None;
};
