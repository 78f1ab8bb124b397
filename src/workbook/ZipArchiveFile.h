#pragma once

#include <QFile>
#include <QIODevice>

// A zip archive's file as the unpacking library can open it. The library looks
// for the archive's end record only within the file's last 65,535 bytes, so a
// comment of nearly the most a zip allows (65,535 bytes) hides the record from
// it. Where the record is found, the way the zip format defines it (the last
// one whose comment reaches exactly to the end of the file), the file is shown
// up to the record's end, its comment left off; any other file as it is.
class ZipArchiveFile : public QIODevice {
public:
    explicit ZipArchiveFile(const QString& path);
    ~ZipArchiveFile() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void findEndRecord();

    QFile m_file;
    qint64 m_size = 0;
    qint64 m_commentLengthAt = -1; // where the comment's length is, shown as 0; -1 when left as it is
};
