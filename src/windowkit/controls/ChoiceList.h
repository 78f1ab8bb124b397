#pragma once

#include <QList>
#include <QString>

class QComboBox;

// Choice lists show names only and keep the stored IDs by list position, so a
// choice maps to an ID (and back) only through that table.
namespace ChoiceList {

struct Choice {
    qint64 id = 0;
    QString name;
};

// Replaces the list's entries with `choices`; a non-null `firstEntry` ("" or
// "==忽略==") stands first with ID 0. The list's own handlers do not run; the
// first entry ends up chosen.
void fill(QComboBox* box, QList<qint64>& ids, const QList<Choice>& choices,
          const QString& firstEntry = QString(), bool trimNames = false);

// The same with the rows `read` returns from a store (each with members `id`
// and `name`). As with a query, a failed read leaves only the first entry and
// is passed on.
template <typename Read>
void fillFrom(QComboBox* box, QList<qint64>& ids, const Read& read, const QString& firstEntry = QString(),
              bool trimNames = false) {
    QList<Choice> choices;
    try {
        for (const auto& row : read())
            choices.append({row.id, row.name});
    } catch (...) {
        fill(box, ids, {}, firstEntry, trimNames);
        throw;
    }
    fill(box, ids, choices, firstEntry, trimNames);
}

// The ID at the chosen position, 0 when nothing (or the first, blank entry) is chosen.
qint64 chosenId(const QComboBox* box, const QList<qint64>& ids);

} // namespace ChoiceList
