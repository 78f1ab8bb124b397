/*
 * Builds the e-mail lists for the suppliers a filter selects and holds them packed in memory.
 * collect() opens a reader and splits the Supplier IDs into at most four ranges, read at once on
 * connections of their own. For each range, collectRange() runs the filter's query and feeds the
 * rows to a Lists. The parts are then joined, highest range first. Each part of a Lists keeps two
 * Entries, suppliers with and without an address; their length-prefixed fields gather in an open
 * block that is compressed every kBlockEntries entries. text() works out which blocks cover the
 * entries asked for, sizes one string for them, then unpacks each block through a Writer.
 */
#include "SupplierEmailAddresses.h"

#include "AppError.h"
#include "AppState.h"
#include "Database.h"
#include "LoadProgress.h"
#include "SupplierListFilter.h"
#include "SupplierListQuery.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <climits>
#include <future>

namespace SupplierEmailAddresses {

namespace {

// A blank address (spaces only, as QString::trimmed() sees them) counts as none.
bool isBlank(std::string_view utf8) {
    // ASCII is tested byte by byte without converting: only a space and \t through \r count as
    // blank. The first byte of 0x80 or more hands the whole string to QString::trimmed(). An empty
    // string is blank.
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed().isEmpty();
        if (byte != ' ' && (byte < '\t' || byte > '\r'))
            return false;
    }
    return true;
}

void appendLength(QByteArray& block, size_t length) {
    // Seven bits a byte, the lowest first; the high bit says another follows.
    while (length >= 0x80) {
        // For example, 300 is written as 0xAC (its low seven bits, 44, with the high bit set) and
        // then 0x02 (300 >> 7).
        block.append(char(0x80 | (length & 0x7F)));
        length >>= 7;
    }
    block.append(char(length));
}

// The next field of a block: its bytes and length; `at` moves past it.
std::string_view nextField(const char*& at) {
    // Reads the prefix appendLength() wrote, low bits first: 0xAC 0x02 gives 44 | 2 << 7 = 300.
    // The caller must point `at` at a field that appendLength() began.
    size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= size_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
        shift += 7;
    }
    const std::string_view field(at, length);
    at += length;
    return field;
}

// Fast rather than small: the lists are packed while they are read.
constexpr int kCompressionLevel = 1;

// Decodes UTF-8 pieces one after another into a string made large enough beforehand.
class Writer {
public:
    // The caller passes enough room for every unit that will be written; take() gives back the
    // part that goes unused.
    explicit Writer(qsizetype utf8Size)
        : m_text(utf8Size, Qt::Uninitialized)
        , m_end(m_text.data()) {}
    void add(const char* data, qsizetype size) {
        // Each piece gets a decoder of its own, so no decoding state carries from one field into
        // the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        m_end = utf8.appendToBuffer(m_end, QByteArrayView(data, size));
    }
    void add(char16_t c) { *m_end++ = QChar(c); }
    QString take() {
        m_text.truncate(m_end - m_text.constData());
        m_text.squeeze();
        return std::move(m_text);
    }

private:
    QString m_text;
    QChar* m_end;
};

// The query of collect() over the IDs from `first` to `last`.
struct Range {
    qint64 first;
    qint64 last;
};

// `rowsRead`, when given, counts the rows read as they are read, for the progress shown.
Lists collectRange(Database& reader, const SupplierListFilter& filter, const Range* range,
                   const std::shared_ptr<std::atomic<qint64>>& rowsRead) {
    const SqlQuery query = filter.query();
    // The filter's condition is put in parentheses so that the ID range below is ANDed with the
    // whole of it.
    QString sql = QStringLiteral("SELECT Name, Email ") + query.from() + QStringLiteral(" WHERE (") +
                  query.where + QStringLiteral(")");
    QVariantList params = query.params;
    if (range) {
        sql += QStringLiteral(" AND ID >= ? AND ID <= ?");
        params << range->first << range->last;
    }
    sql += QStringLiteral(" ORDER BY ID DESC");
    Lists lists;
    qint64 read = 0;
    reader.forEachRowView(sql, params, [&](const RowView& row) {
        const auto [name, nameSize] = row.utf8View(0);
        const auto [email, emailSize] = row.utf8View(1);
        lists.add(std::string_view(name, size_t(nameSize)), std::string_view(email, size_t(emailSize)));
        // Progress is added 512 rows at a time to keep the atomic adds few. For 1300 rows: 512 at
        // row 511, 512 at row 1023, then the last 276 after the loop.
        if (rowsRead && read % 512 == 511)
            rowsRead->fetch_add(512, std::memory_order_relaxed);
        ++read;
        return true;
    });
    if (rowsRead)
        rowsRead->fetch_add(read % 512, std::memory_order_relaxed);
    return lists;
}

// A connection of its own to `db`'s file that reads each page once: a large
// page cache would only hold memory.
void openReader(const std::function<void(Database&)>& open, Database& reader) {
    open(reader);
    reader.limitPageCache(2048);
}

} // namespace

void Lists::Entries::add(std::string_view name, const std::string_view* email) {
    // The open block, with this entry added, must stay under the quint32 that sealedSizes records
    // for it. Otherwise the list stops with an AppError before anything is appended.
    if (open.size() > qsizetype(UINT32_MAX - 20) - qsizetype(name.size() + (email ? email->size() : 0)))
        throw AppError(QStringLiteral("邮件地址列表太长。"), programTitle, -1);
    appendLength(open, name.size());
    open.append(name.data(), qsizetype(name.size()));
    nameBytes += qsizetype(name.size());
    if (email) {
        appendLength(open, email->size());
        open.append(email->data(), qsizetype(email->size()));
        emailBytes += qsizetype(email->size());
    }
    if (++count % kBlockEntries == 0) {
        // The uncompressed size is noted before sealing, so blockSize() can size text() without
        // unpacking the block.
        sealedSizes.push_back(quint32(open.size()));
        // qCompress keeps room for data that did not compress.
        sealed.push_back(qCompress(open, kCompressionLevel));
        sealed.back().squeeze();
        open.truncate(0);
    }
}

QByteArray Lists::Entries::block(size_t index) const {
    // Any index past the sealed blocks means the open block, the only unsealed one, which always
    // comes last.
    return index < sealed.size() ? qUncompress(sealed[index]) : open;
}

qsizetype Lists::Entries::blockSize(size_t index) const {
    return index < sealed.size() ? qsizetype(sealedSizes[index]) : open.size();
}

Lists::Part& Lists::last() {
    // The first Part is made on demand, so add() works on a fresh Lists.
    if (m_parts.empty())
        m_parts.emplace_back();
    return m_parts.back();
}

void Lists::add(std::string_view nameUtf8, std::string_view emailUtf8) {
    Part& part = last();
    // The name is stored whatever it holds; only the address decides which list takes the
    // supplier.
    if (isBlank(emailUtf8))
        part.unaddressed.add(nameUtf8, nullptr);
    else
        part.addressed.add(nameUtf8, &emailUtf8);
}

void Lists::add(const QString& name, const QString& email) {
    const QByteArray nameUtf8 = name.toUtf8();
    const QByteArray emailUtf8 = email.toUtf8();
    add(std::string_view(nameUtf8.constData(), size_t(nameUtf8.size())),
        std::string_view(emailUtf8.constData(), size_t(emailUtf8.size())));
}

void Lists::append(Lists&& later) {
    // The parts are moved whole, so each list keeps its entries in order: this list's first, then
    // those of `later`, which is left empty.
    for (Part& part : later.m_parts)
        m_parts.push_back(std::move(part));
    later.m_parts.clear();
}

qsizetype Lists::count(Kind kind) const {
    qsizetype entries = 0;
    for (const Part& part : m_parts)
        entries += kind == Names ? part.unaddressed.count : part.addressed.count;
    return entries;
}

qsizetype Lists::utf8Size(Kind kind) const {
    qsizetype bytes = 0;
    for (const Part& part : m_parts) {
        // Per entry, Addresses adds "<", ">" and ";" (three bytes), BareAddresses adds ";", and
        // Names adds ";".
        if (kind == Addresses)
            bytes += part.addressed.nameBytes + part.addressed.emailBytes + 3 * part.addressed.count;
        else if (kind == BareAddresses)
            bytes += part.addressed.emailBytes + part.addressed.count;
        else
            bytes += part.unaddressed.nameBytes + part.unaddressed.count;
    }
    return bytes;
}

qsizetype Lists::memoryBytes() const {
    qsizetype bytes = 0;
    for (const Part& part : m_parts) {
        for (const Entries* entries : {&part.addressed, &part.unaddressed}) {
            // Capacities are counted rather than sizes, since they are what the buffers really
            // reserve.
            bytes += entries->open.capacity() + qsizetype(entries->sealedSizes.capacity() * sizeof(quint32)) +
                     qsizetype(entries->sealed.capacity() * sizeof(QByteArray));
            for (const QByteArray& block : entries->sealed)
                bytes += block.capacity();
        }
    }
    return bytes;
}

QString Lists::text(Kind kind) const {
    return text(kind, 0, count(kind));
}

QString Lists::text(Kind kind, qsizetype first, qsizetype count) const {
    // A negative first or count is treated as zero, so a negative count yields an empty string.
    first = std::max<qsizetype>(first, 0);
    qsizetype left = std::max<qsizetype>(count, 0);
    // The blocks that hold the entries asked for, and the room their text takes: the
    // blocks' bytes, which never take fewer units than UTF-16, and the separators.
    struct Span {
        const Entries* entries;
        size_t block;
        qsizetype from; // entries of the block
        qsizetype to;
    };
    std::vector<Span> spans;
    qsizetype room = 0;
    qsizetype skip = first;
    // The walk skips `first` entries across the parts, then cuts the rest at block boundaries.
    // Take 512 per block, skip 500 and left 30: block 0 gives entries 500..511, and block 1 gives
    // 0..17.
    for (const Part& part : m_parts) {
        const Entries& entries = kind == Names ? part.unaddressed : part.addressed;
        if (left == 0)
            break;
        if (skip >= entries.count) {
            skip -= entries.count;
            continue;
        }
        const qsizetype to = std::min(entries.count, skip + left);
        for (qsizetype at = skip; at < to;) {
            const size_t block = size_t(at / kBlockEntries);
            const qsizetype blockEnd = std::min(to, qsizetype(block + 1) * kBlockEntries);
            spans.push_back({&entries, block, at % kBlockEntries, (blockEnd - 1) % kBlockEntries + 1});
            // The whole block's bytes are counted even when only a few of its entries are used.
            // UTF-8 never takes fewer bytes than UTF-16 takes units, so this is an upper bound.
            room += entries.blockSize(block) + 3 * (blockEnd - at);
            at = blockEnd;
        }
        left -= to - skip;
        skip = 0;
    }
    Writer out(room);
    for (const Span& span : spans) {
        const QByteArray block = span.entries->block(span.block);
        const char* at = block.constData();
        // Entries before `from` are still read, because only reading them moves `at` on to the
        // next field.
        for (qsizetype i = 0; i < span.to; ++i) {
            const std::string_view name = nextField(at);
            const std::string_view email = kind == Names ? std::string_view() : nextField(at);
            if (i < span.from)
                continue;
            if (kind == Names) {
                out.add(name.data(), qsizetype(name.size()));
                out.add(u';');
                continue;
            }
            if (kind == Addresses) {
                out.add(name.data(), qsizetype(name.size()));
                out.add(u'<');
            }
            out.add(email.data(), qsizetype(email.size()));
            if (kind == Addresses)
                out.add(u'>');
            out.add(u';');
        }
    }
    return out.take();
}

QString statementText(const SupplierListFilter& filter) {
    const SqlQuery query = filter.query();
    // This is the same SELECT that an unsplit collect() reads, with no ID range.
    return QStringLiteral("SELECT Name, Email ") + query.from() + QStringLiteral(" WHERE ") + query.where +
           QStringLiteral(" ORDER BY ID DESC");
}

qint64 count(const std::function<void(Database&)>& open, const SupplierListFilter& filter) {
    Database reader;
    openReader(open, reader);
    return SupplierListQuery::count(reader, filter.query());
}

Lists collect(const std::function<void(Database&)>& open, const SupplierListFilter& filter,
              std::shared_ptr<std::atomic<qint64>> rowsRead) {
    Database reader;
    openReader(open, reader);
    const std::optional<std::pair<qint64, qint64>> span = idSpan(reader, QStringLiteral("Supplier"));
    // A single read is used when the table gives no ID span or when the span starts at LLONG_MIN.
    const int parts = span && span->first > LLONG_MIN
                          ? std::min(loadingConnections(span->second - span->first + 1, 200000), 4)
                          : 1;
    if (parts <= 1)
        return collectRange(reader, filter, nullptr, rowsRead);
    // Decrypting the pages sets the pace: ranges of IDs are read on connections of their own at once.
    const qint64 first = span->first;
    // The ranges share the span evenly, and the last one ends exactly at the highest ID. For IDs
    // 1..1000 in three parts: 1..333, 334..666 and 667..1000.
    const double width = double(span->second - first + 1) / parts;
    std::vector<Range> ranges;
    for (int part = 0; part < parts; ++part)
        ranges.push_back({first + qint64(width * part),
                          part == parts - 1 ? span->second : first + qint64(width * (part + 1)) - 1});
    std::vector<std::future<Lists>> others;
    for (int part = 0; part < parts - 1; ++part) {
        // open, filter and ranges are captured by reference. A future from std::async waits in its
        // destructor, so every thread ends before these locals do.
        others.push_back(std::async(std::launch::async, [&open, &filter, &ranges, rowsRead, part] {
            Database partReader;
            openReader(open, partReader);
            return collectRange(partReader, filter, &ranges[size_t(part)], rowsRead);
        }));
    }
    // The newest first: the highest range here, then the others from the top down.
    Lists lists = collectRange(reader, filter, &ranges.back(), rowsRead);
    for (auto other = others.rbegin(); other != others.rend(); ++other)
        lists.append(other->get());
    return lists;
}

} // namespace SupplierEmailAddresses
