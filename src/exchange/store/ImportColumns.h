#pragma once

#include <QString>
#include <vector>

// The columns of the supplier import template, found by their titles in the
// template's first row. Each names the Supplier column it fills and how its
// cell is read, with the length limit the supplier editor sets for that field.
namespace ImportColumns {

enum class Kind {
    Text,       // one line, stored as written (trimmed)
    LongText,   // may hold several lines
    Name,       // the supplier's name: required, unique, upper case
    BigClass,   // a big class by name: required
    SmallClass, // a small class of the row's big class by name
    Province,   // a province by name
    City,       // a city of the row's province by name
    Money,      // the registered capital: a number
    MoneyType,  // a currency by name
    Property,   // a value of property list `list` by name
    Date,       // the founding date
    Star,       // the rating, 0 to 5
};

enum class Limit { None, Characters, Bytes };

struct Column {
    QString title;
    QString field; // the Supplier column
    Kind kind;
    Limit limit = Limit::None;
    int maximum = 0;
    int list = 0; // 1..6 for the custom texts and property lists
};

// The most characters of each long text (企业简介, 经营范围, 备注).
constexpr int maxLongText = 10'000;

// In the order of the template.
const std::vector<Column>& all();

} // namespace ImportColumns
