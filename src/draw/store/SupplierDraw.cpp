#include "SupplierDraw.h"

#include "Database.h"
#include "DrawPick.h"
#include "FirstAnswer.h"
#include "RandomSource.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace {

// IDs bound per statement when reading rows by ID.
constexpr size_t kIdsPerRead = 500;

// Runs "SELECT ... FROM Supplier NOT INDEXED WHERE <where> AND ID IN (...)" for
// the given IDs a slice at a time. NOT INDEXED leaves the planner the row lookups
// by ID, never a scan of an index the condition would fit.
void forEachRowById(const Database& db, const QString& select, const QString& where,
                    const QVariantList& params, const std::vector<qint64>& ids,
                    const std::function<void(const RowView&)>& visit) {
    for (size_t start = 0; start < ids.size(); start += kIdsPerRead) {
        const size_t slice = std::min(kIdsPerRead, ids.size() - start);
        QString marks = QStringLiteral("?,").repeated(qsizetype(slice));
        marks.chop(1);
        QVariantList values = params;
        for (size_t i = start; i < start + slice; ++i)
            values << ids[i];
        db.forEachRowView(select + QStringLiteral(" FROM Supplier NOT INDEXED WHERE (") + where +
                              QStringLiteral(") AND ID IN (") + marks + u')',
                          values, [&visit](const RowView& row) {
                              visit(row);
                              return true;
                          });
    }
}

} // namespace

SupplierDraw::SupplierDraw(Database& db, RandomSource& random, SupplierDrawIndex* index,
                           SupplierSearchIndex* listIndex)
    : m_db(db)
    , m_random(random)
    , m_index(index)
    , m_listIndex(listIndex) {}

qint64 SupplierDraw::start(const CompiledConditions& conditions, const std::function<void()>& beforeWait) {
    clear();
    m_candidates = readCandidates(conditions, beforeWait);
    m_drawWhere = conditions.drawWhere;
    m_drawParams = conditions.drawParams;
    return qint64(m_candidates.size());
}

std::optional<std::vector<qint64>> SupplierDraw::heldCandidates(const CompiledConditions& conditions) {
    std::optional<std::vector<qint64>> held;
    if (conditions.tests.empty() && m_listIndex) {
        SupplierSearchIndex::Filter drawable;
        drawable.state = SupplierSearchIndex::Filter::DrawableOnly;
        if (const auto ids = m_listIndex->matchingIds(drawable))
            held.emplace(ids->begin(), ids->end());
    } else if (m_index) {
        held = m_index->qualifying(m_db, conditions.tests);
    }
    if (!held || !conditions.excludesProject)
        return held;
    // The project's suppliers, as "ID NOT IN (SELECT Supplier FROM P_S ...)" compares them.
    std::vector<qint64> drawn;
    m_db.forEachRowView(
        QStringLiteral("SELECT Supplier FROM P_S WHERE Project = ? AND typeof(Supplier) = 'integer'"),
        {conditions.excludedProject}, [&drawn](const RowView& row) {
            drawn.push_back(row.integer(0));
            return true;
        });
    std::sort(drawn.begin(), drawn.end());
    std::vector<qint64> left;
    left.reserve(held->size());
    std::set_difference(held->begin(), held->end(), drawn.begin(), drawn.end(), std::back_inserter(left));
    return left;
}

std::vector<qint64> SupplierDraw::databaseCandidates(Database& db, const CompiledConditions& conditions) {
    // One pass: the count is the number of IDs read. Without a condition only the
    // state is tested: the narrow paging index holds it, in ID order.
    std::vector<qint64> ids;
    db.forEachRowView(
        QStringLiteral("SELECT ID FROM Supplier ") +
            (conditions.tests.empty() ? QStringLiteral("INDEXED BY Supplier_Paging ") : QString()) +
            QStringLiteral("WHERE ") + conditions.drawWhere,
        conditions.drawParams, [&ids](const RowView& row) {
            ids.push_back(row.integer(0));
            return true;
        });
    // Read through an index in ID order they come sorted: a million of them need no sort.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<qint64> SupplierDraw::readCandidates(const CompiledConditions& conditions,
                                                 const std::function<void()>& beforeWait) {
    // Without a condition only the state counts: the list's copy holds it, and it
    // is the first copy to load after login (the draw's is left to load after it).
    const bool byList = conditions.tests.empty() && m_listIndex;
    const auto loading = [this, byList] {
        const Readiness readiness = byList    ? m_listIndex->readiness()
                                    : m_index ? m_index->readiness()
                                              : Readiness();
        return readiness.state == Readiness::Loading;
    };
    std::optional<std::vector<qint64>> held;
    const auto read = std::make_shared<std::vector<qint64>>();
    const bool fromCopy = FirstAnswer::answer(
        m_db,
        {[&] { return (held = heldCandidates(conditions)).has_value(); }, loading,
         [this, byList](std::function<void()> done) {
             if (byList)
                 m_listIndex->whenLoaded(std::move(done));
             else if (m_index)
                 m_index->whenLoaded(std::move(done));
             else
                 done();
         }},
        [read, conditions](Database& db) { *read = databaseCandidates(db, conditions); }, beforeWait);
    return fromCopy ? std::move(*held) : std::move(*read);
}

QStringList SupplierDraw::rollingNames(int count) {
    QStringList names;
    if (m_candidates.empty())
        return names;
    std::vector<qint64> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(m_candidates[size_t(m_random.bounded(quint64(m_candidates.size())))]);
    QHash<qint64, QString> found;
    forEachRowById(m_db, QStringLiteral("SELECT ID, Name"), QStringLiteral("1 = 1"), {}, ids,
                   [&found](const RowView& row) {
                       found.insert(row.integer(0), QString::fromUtf8(row.utf8(1)).trimmed());
                   });
    for (qint64 id : ids)
        names << found.value(id);
    return names;
}

std::vector<qint64> SupplierDraw::stillQualifying(const std::vector<qint64>& ids) const {
    std::vector<qint64> valid;
    forEachRowById(m_db, QStringLiteral("SELECT ID"), m_drawWhere, m_drawParams, ids,
                   [&valid](const RowView& row) { valid.push_back(row.integer(0)); });
    std::sort(valid.begin(), valid.end());
    return valid;
}

SupplierDraw::Pick SupplierDraw::pick(qint64 number) {
    Pick result;
    DistinctPicker picker(qint64(m_candidates.size()), m_random);
    qint64 batch = 0;
    while (qint64(result.ids.size()) < number && picker.remaining() > 0) {
        // Draws as many as are missing; when candidates went, ever more at once,
        // so that a draw whose candidates mostly went ends in a few reads. The
        // first valid ones in draw order are kept, as one draw after another would.
        const qint64 missing = number - qint64(result.ids.size());
        batch = std::min(picker.remaining(), std::max(missing, batch * 2));
        std::vector<qint64> drawn;
        for (qint64 i = 0; i < batch; ++i)
            drawn.push_back(m_candidates[size_t(picker.next())]);
        const std::vector<qint64> valid = stillQualifying(drawn);
        for (qint64 id : drawn) {
            if (qint64(result.ids.size()) < number && std::binary_search(valid.begin(), valid.end(), id))
                result.ids.push_back(id);
        }
    }
    if (qint64(result.ids.size()) < number) {
        // Every candidate was checked: those kept are all that still qualify.
        result.stillQualifying = qint64(result.ids.size());
        result.ids.clear();
    }
    return result;
}

RecordSet SupplierDraw::suppliers(const std::vector<qint64>& ids) const {
    QStringList columns;
    QHash<qint64, QVariantList> byId;
    forEachRowById(m_db, QStringLiteral("SELECT *"), QStringLiteral("1 = 1"), {}, ids,
                   [&](const RowView& row) {
                       QVariantList values;
                       for (int c = 0, count = row.columnCount(); c < count; ++c) {
                           if (columns.size() < count)
                               columns << row.columnName(c);
                           values << row.value(c);
                       }
                       byId.insert(row.integer(0), values);
                   });
    std::vector<QVariantList> rows;
    for (qint64 id : ids) {
        const auto found = byId.constFind(id);
        if (found != byId.constEnd())
            rows.push_back(*found);
    }
    return RecordSet(columns, std::move(rows));
}

void SupplierDraw::clear() {
    m_candidates.clear();
    m_candidates.shrink_to_fit();
    m_drawWhere.clear();
    m_drawParams.clear();
}
