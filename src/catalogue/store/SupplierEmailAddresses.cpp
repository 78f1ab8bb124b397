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

// The rows read before the room for the rest of a range is kept.
constexpr qint64 kMeasuredRows = 4096;

// A blank address (spaces only, as QString::trimmed() sees them) counts as none.
bool isBlank(std::string_view utf8) {
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed().isEmpty();
        if (byte != ' ' && (byte < '\t' || byte > '\r'))
            return false;
    }
    return true;
}

quint32 offset(const QByteArray& text) {
    if (text.size() > qsizetype(UINT32_MAX))
        throw AppError(QStringLiteral("邮件地址列表太长。"), programTitle, -1);
    return quint32(text.size());
}

// Decodes UTF-8 pieces one after another into a string made large enough beforehand.
class Writer {
public:
    explicit Writer(qsizetype utf8Size)
        : m_text(utf8Size, Qt::Uninitialized)
        , m_end(m_text.data()) {}
    void add(const char* data, qsizetype size) {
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
    QString sql = QStringLiteral("SELECT Name, Email, ID ") + query.from() + QStringLiteral(" WHERE (") +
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
        if (rowsRead && read % 512 == 511)
            rowsRead->fetch_add(512, std::memory_order_relaxed);
        // The rest of the range as dense as its first rows (newest first), with a tenth to spare.
        if (++read == kMeasuredRows && range) {
            const double covered = double(range->last - row.integer(2) + 1);
            lists.reserveLike(
                qsizetype(double(read) * double(row.integer(2) - range->first) / covered * 1.1));
        }
        return true;
    });
    if (rowsRead)
        rowsRead->fetch_add(read % 512, std::memory_order_relaxed);
    lists.releaseSpareRoom();
    return lists;
}

// A connection of its own to `db`'s file that reads each page once: a large
// page cache would only hold memory.
void openReader(const std::function<void(Database&)>& open, Database& reader) {
    open(reader);
    reader.limitPageCache(2048);
}

} // namespace

Lists::Part& Lists::last() {
    if (m_parts.empty())
        m_parts.emplace_back();
    return m_parts.back();
}

void Lists::add(std::string_view nameUtf8, std::string_view emailUtf8) {
    Part& part = last();
    if (isBlank(emailUtf8)) {
        part.unaddressed.append(nameUtf8.data(), qsizetype(nameUtf8.size()));
        part.unaddressedStarts.push_back(offset(part.unaddressed));
        return;
    }
    part.addressed.append(nameUtf8.data(), qsizetype(nameUtf8.size()));
    part.addressedNameBytes += qsizetype(nameUtf8.size());
    part.emailStarts.push_back(offset(part.addressed));
    part.addressed.append(emailUtf8.data(), qsizetype(emailUtf8.size()));
    part.addressedStarts.push_back(offset(part.addressed));
}

void Lists::add(const QString& name, const QString& email) {
    const QByteArray nameUtf8 = name.toUtf8();
    const QByteArray emailUtf8 = email.toUtf8();
    add(std::string_view(nameUtf8.constData(), size_t(nameUtf8.size())),
        std::string_view(emailUtf8.constData(), size_t(emailUtf8.size())));
}

void Lists::append(Lists&& later) {
    for (Part& part : later.m_parts)
        m_parts.push_back(std::move(part));
    later.m_parts.clear();
}

void Lists::reserveLike(qsizetype suppliers) {
    Part& part = last();
    const qsizetype added = part.count(Addresses) + part.count(Names);
    if (added == 0 || suppliers <= 0)
        return;
    const auto room = [added, suppliers](qsizetype size) { return size + size * suppliers / added; };
    part.addressed.reserve(room(part.addressed.size()));
    part.addressedStarts.reserve(size_t(room(part.count(Addresses)) + 1));
    part.emailStarts.reserve(size_t(room(part.count(Addresses))));
    part.unaddressed.reserve(room(part.unaddressed.size()));
    part.unaddressedStarts.reserve(size_t(room(part.count(Names)) + 1));
}

void Lists::releaseSpareRoom() {
    for (Part& part : m_parts) {
        part.addressed.squeeze();
        part.addressedStarts.shrink_to_fit();
        part.emailStarts.shrink_to_fit();
        part.unaddressed.squeeze();
        part.unaddressedStarts.shrink_to_fit();
    }
}

qsizetype Lists::Part::count(Kind kind) const {
    return qsizetype(kind == Names ? unaddressedStarts.size() : addressedStarts.size()) - 1;
}

qsizetype Lists::count(Kind kind) const {
    qsizetype entries = 0;
    for (const Part& part : m_parts)
        entries += part.count(kind);
    return entries;
}

qsizetype Lists::utf8Size(Kind kind) const {
    qsizetype bytes = 0;
    for (const Part& part : m_parts) {
        if (kind == Addresses)
            bytes += part.addressed.size() + 3 * part.count(kind);
        else if (kind == BareAddresses)
            bytes += part.addressed.size() - part.addressedNameBytes + part.count(kind);
        else
            bytes += part.unaddressed.size() + part.count(kind);
    }
    return bytes;
}

QString Lists::text(Kind kind) const {
    return text(kind, 0, count(kind));
}

QString Lists::text(Kind kind, qsizetype first, qsizetype count) const {
    first = std::max<qsizetype>(first, 0);
    qsizetype left = std::max<qsizetype>(count, 0);
    // The parts and entries asked for, and the text they take in UTF-8, which never
    // takes fewer units than UTF-16 (the separators one each or three).
    struct Span {
        const Part* part;
        qsizetype from;
        qsizetype to;
    };
    std::vector<Span> spans;
    qsizetype room = 0;
    qsizetype skip = first;
    for (const Part& part : m_parts) {
        const qsizetype entries = part.count(kind);
        if (left == 0)
            break;
        if (skip >= entries) {
            skip -= entries;
            continue;
        }
        const qsizetype to = std::min(entries, skip + left);
        const std::vector<quint32>& starts = kind == Names ? part.unaddressedStarts : part.addressedStarts;
        room += qsizetype(starts[size_t(to)] - starts[size_t(skip)]) + 3 * (to - skip);
        spans.push_back({&part, skip, to});
        left -= to - skip;
        skip = 0;
    }
    Writer out(room);
    for (const Span& span : spans) {
        const Part& part = *span.part;
        const std::vector<quint32>& starts = kind == Names ? part.unaddressedStarts : part.addressedStarts;
        const char* bytes = kind == Names ? part.unaddressed.constData() : part.addressed.constData();
        for (qsizetype i = span.from; i < span.to; ++i) {
            const quint32 start = starts[size_t(i)];
            const quint32 end = starts[size_t(i) + 1];
            if (kind == Names) {
                out.add(bytes + start, end - start);
                out.add(u';');
                continue;
            }
            const quint32 email = part.emailStarts[size_t(i)];
            if (kind == Addresses) {
                out.add(bytes + start, email - start);
                out.add(u'<');
            }
            out.add(bytes + email, end - email);
            if (kind == Addresses)
                out.add(u'>');
            out.add(u';');
        }
    }
    return out.take();
}

QString statementText(const SupplierListFilter& filter) {
    const SqlQuery query = filter.query();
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
    const int parts = span && span->first > LLONG_MIN
                          ? std::min(loadingConnections(span->second - span->first + 1, 200000), 4)
                          : 1;
    if (parts <= 1)
        return collectRange(reader, filter, nullptr, rowsRead);
    // Decrypting the pages sets the pace: ranges of IDs are read on connections of their own at once.
    const qint64 first = span->first;
    const double width = double(span->second - first + 1) / parts;
    std::vector<Range> ranges;
    for (int part = 0; part < parts; ++part)
        ranges.push_back({first + qint64(width * part),
                          part == parts - 1 ? span->second : first + qint64(width * (part + 1)) - 1});
    std::vector<std::future<Lists>> others;
    for (int part = 0; part < parts - 1; ++part) {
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
