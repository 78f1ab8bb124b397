#pragma once

#include "SqlQuery.h"

#include <QDate>
#include <array>
#include <optional>

// The conditions of the advanced supplier search and the query they make.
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
};

// The number at the start of a typed text, blanks inside skipped; 0 when the
// text does not begin with one ("12万" gives 12, "abc" 0).
double leadingNumber(const QString& text);
