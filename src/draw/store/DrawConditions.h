#pragma once

#include "DrawMode.h"
#include "SupplierDrawIndex.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

// The conditions of one draw as the draw window's two pages hold them, and the
// compiler that turns them into a query over the supplier register (fixed SQL
// text with bound values) and the readable condition text saved with a project.

// A drop-down condition: the chosen entry and its ID (0 for "==忽略==").
struct ChoiceCondition {
    bool ticked = false;
    qint64 id = 0;
    QString entry;
    QString label; // the check box's caption (property lists)
};

// A typed condition; `text` has already been cleaned by the window.
struct TextCondition {
    bool ticked = false;
    QString text;
    QString label; // the check box's caption (custom texts)
};

// The registered capital: both bounds as typed, and the chosen currency.
struct CapitalCondition {
    bool ticked = false;
    QString lower;
    QString upper;
    qint64 currencyId = 0;
    QString currencyEntry;
};

// One page of the draw window: the match side or the avoid side.
struct ConditionSide {
    ChoiceCondition bigClass;
    ChoiceCondition smallClass;
    ChoiceCondition province;
    ChoiceCondition city;
    ChoiceCondition star; // id = the star count 1..5
    TextCondition copProperty;
    CapitalCondition capital;
    std::array<TextCondition, 6> custom;     // U1..U6
    std::array<ChoiceCondition, 6> property; // Pro1..Pro6
    TextCondition introduce;
    TextCondition bound;
    TextCondition memo;
};

// The conditions of one draw as chosen on the draw window's two pages: what the
// draw window hands to the result window, and the result window to the store.
struct DrawConditions {
    ConditionSide match;
    ConditionSide avoid;

    // What a saved draw keeps of them (rndCondition's SQL and TXT): the count query
    // with its values written in, for the record, and the readable text.
    QString storedQuery() const;
    QString storedText() const;
};

struct CompiledConditions {
    // All enabled suppliers that meet the conditions: "FROM Supplier WHERE " + where.
    QString where;
    QVariantList params;
    // The suppliers this draw may pick: in a supplementary draw, without the project's suppliers.
    QString drawWhere;
    QVariantList drawParams;
    // The same conditions as tests the memory index answers, and the project
    // whose suppliers a supplementary draw leaves out (empty in a new draw).
    std::vector<SupplierDrawIndex::Test> tests;
    QString excludedProject;
    bool excludesProject = false;
    // "【符合】" ... "【回避】" ..., lines joined by CR LF.
    QString conditionText;
    // The count query with its values written in as quoted literals, kept with a saved
    // draw for the record; the program never runs it.
    QString recordSql;
};

// A bound of the registered capital as typed ("1,000" included): empty when
// the text is empty or not a number.
std::optional<double> capitalBound(const QString& typed);

// The text of a bound in the condition text: the value that goes into the query.
QString capitalBoundText(double value);

// What is wrong with a side's ticked capital condition, as the user is told
// before a draw ("" when nothing is): a bound that is not a number, or the
// lower bound above the upper.
QString capitalProblem(const CapitalCondition& capital);

// A supplementary draw excludes the suppliers already drawn into project `reRndNo`.
CompiledConditions compileConditions(const DrawConditions& conditions, DrawMode mode, const QString& reRndNo);

// SQL text with each ? replaced by its value as a literal (texts quoted, quotes doubled).
QString withLiteralValues(const QString& sql, const QVariantList& params);
