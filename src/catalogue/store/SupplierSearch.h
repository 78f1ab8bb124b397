#pragma once

#include "SqlQuery.h"
#include "SupplierDrawIndex.h"
#include "SupplierSearchIndex.h"

#include <QDate>
#include <array>
#include <optional>
#include <vector>

// The conditions of the advanced supplier search, and the query and the memory
// copies' tests they make, side by side so that the two cannot drift apart.
// A condition that is empty, 0 or unset is left out; everything else is
// combined with AND in a fixed order, each value bound.
struct SupplierSearch {
    QString name;
    int state = 0; // 0 any, 1 only "正常状态", 2 only "暂停状态"
    int star = 0;  // 1 to 5
    qint64 bigClass = 0;
    qint64 smallClass = 0;
    qint64 province = 0;
    qint64 city = 0;
    std::optional<QDate> foundFrom; // inclusive, by the date part of foundDate
    std::optional<QDate> foundTo;
    std::optional<double> moneyFrom; // each bound goes with moneyType
    std::optional<double> moneyTo;
    qint64 moneyType = 0;
    QString copProperty;
    std::array<QString, 6> u;
    std::array<qint64, 6> pro{};
    QString introduce;
    QString bound;
    QString memo;

    SqlQuery query() const;

    // The same conditions as the memory copies test them: the state and the name
    // for the list's copy, the others for the draw's.
    struct Held {
        SupplierSearchIndex::Filter list;
        std::vector<SupplierDrawIndex::Test> draw;
    };
    // Nothing when a condition cannot be tested there (a founding date bound that is no day "yyyy-MM-dd").
    std::optional<Held> held() const;

    // The IDs the query finds, in ascending order, answered by the memory copies;
    // nothing when they cannot answer now (the database is asked then).
    static std::optional<std::vector<qint64>> heldIds(const Held& held, Database& db,
                                                      SupplierSearchIndex& list, SupplierDrawIndex& draw);

private:
    void build(SqlQuery& query, Held& held, bool& memoryAnswers) const;
};

// The number at the start of a typed text, blanks inside skipped; 0 when the
// text does not begin with one ("12万" gives 12, "abc" 0).
double leadingNumber(const QString& text);
