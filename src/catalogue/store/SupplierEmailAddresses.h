#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class Database;
struct SupplierListFilter;

// The e-mail address lists of a list of suppliers, as frmEmailAddress shows them.
namespace SupplierEmailAddresses {

// The names and addresses held once, in UTF-8, packed in blocks of a few hundred
// suppliers each and every full block compressed: a list of a million suppliers
// takes a fraction of its text, and any few entries are unpacked from their block
// when the window shows them. Entries all end with ";" and follow the order the
// suppliers were added in.
class Lists {
public:
    enum Kind {
        Addresses,     // Name<Email>; for each supplier with an address
        BareAddresses, // Email; for each supplier with an address
        Names,         // Name; for each supplier without one
    };

    // A supplier of the list; a blank address counts as none, others go in as stored.
    void add(std::string_view nameUtf8, std::string_view emailUtf8);
    void add(const QString& name, const QString& email);
    // The suppliers of `later` after this list's own, taken over without a copy.
    void append(Lists&& later);

    qsizetype count(Kind kind) const;
    // The length of a list's whole text in UTF-8 bytes.
    qsizetype utf8Size(Kind kind) const;
    // What the lists hold in memory.
    qsizetype memoryBytes() const;
    // A list's whole text.
    QString text(Kind kind) const;
    // The entries first to first + count - 1 of a list.
    QString text(Kind kind, qsizetype first, qsizetype count) const;

    QString addresses() const { return text(Addresses); }
    QString bareAddresses() const { return text(BareAddresses); }
    QString names() const { return text(Names); }

    // The suppliers a block holds.
    static constexpr qsizetype kBlockEntries = 512;

private:
    // The entries of one list, each its fields' lengths and bytes: the name and the
    // address of a supplier with one, the name of a supplier without.
    struct Entries {
        std::vector<QByteArray> sealed; // compressed, kBlockEntries entries each
        std::vector<quint32> sealedSizes;
        QByteArray open; // the entries after them, as they are
        qsizetype count = 0;
        qsizetype nameBytes = 0;
        qsizetype emailBytes = 0;

        void add(std::string_view name, const std::string_view* email);
        // The entries of block `index` unpacked, and their bytes.
        QByteArray block(size_t index) const;
        qsizetype blockSize(size_t index) const;
    };
    struct Part {
        Entries addressed;
        Entries unaddressed;
    };
    Part& last();

    std::vector<Part> m_parts;
};

// Reads the names and addresses of every supplier that `filter` selects, the
// newest first as the list shows them, and builds the lists. The rows are read
// on connections that `open` opens (Database::readingOpener), in ID ranges at
// once, so this may run on any thread; each row read is added to `rowsRead`
// when one is given. Throws AppError.
Lists collect(const std::function<void(Database&)>& open, const SupplierListFilter& filter,
              std::shared_ptr<std::atomic<qint64>> rowsRead = nullptr);

// The number of suppliers collect() reads, on a connection that `open` opens.
qint64 count(const std::function<void(Database&)>& open, const SupplierListFilter& filter);

// The statement collect() reads, for an error report.
QString statementText(const SupplierListFilter& filter);

} // namespace SupplierEmailAddresses
