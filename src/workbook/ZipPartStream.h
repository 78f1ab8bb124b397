#pragma once

#include "XmlTokenGuard.h"

#include <QIODevice>
#include <memory>

class QuaZip;
class QuaZipFile;

// One XML part of a zip archive, unpacked while it is read, for parts that
// come from outside. Reading fails once more than `limit` bytes came out of
// the part (the size the archive declares may lie), once the bytes of all the
// parts that share `budget` pass it, or once the XML breaks one of the guard's
// limits, so that no single XML token or nesting can fill the memory and no
// file costs more work than its budget allows; and once the budget's stop is
// set. Each piece unpacked is told to the budget. The archive's current file
// must be the part when the stream opens.
class ZipPartStream : public QIODevice {
public:
    enum class Failure {
        None,
        TooLarge,
        OverBudget,
        TokenTooLarge,
        TooDeep,
        DocumentType,
        Encoding,
        TooMuchWork,
        TooManyAttributes,
        TooManyNamespaces,
        Note,
        Stopped,
        Damaged
    };

    ZipPartStream(QuaZip& zip, qint64 limit, const XmlReadLimits& limits, XmlReadBudget& budget);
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
    XmlReadBudget& m_budget;
    XmlTokenGuard m_guard;
    qint64 m_unpacked = 0;
    Failure m_failure = Failure::None;
};
