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

// The names and addresses held once, in UTF-8, so that a list of a million
// suppliers takes little more than its text; the three lists are made from them.
// Entries all end with ";" and follow the order the suppliers were added in.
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
    // Keeps room for `suppliers` more like the ones added so far, so that a long
    // list's text is not copied as it grows (room never written takes no memory).
    void reserveLike(qsizetype suppliers);
    // Gives back the room kept for more suppliers.
    void releaseSpareRoom();

    qsizetype count(Kind kind) const;
    // The length of a list's whole text in UTF-8 bytes.
    qsizetype utf8Size(Kind kind) const;
    // A list's whole text.
    QString text(Kind kind) const;
    // The entries first to first + count - 1 of a list.
    QString text(Kind kind, qsizetype first, qsizetype count) const;

    QString addresses() const { return text(Addresses); }
    QString bareAddresses() const { return text(BareAddresses); }
    QString names() const { return text(Names); }

private:
    // The suppliers as one reader added them.
    struct Part {
        // The suppliers with an address: each one's name, then its address.
        QByteArray addressed;
        std::vector<quint32> addressedStarts{0}; // one more than the entries
        std::vector<quint32> emailStarts;
        qsizetype addressedNameBytes = 0;
        // The names of the suppliers without one.
        QByteArray unaddressed;
        std::vector<quint32> unaddressedStarts{0};

        qsizetype count(Kind kind) const;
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
