#pragma once

#include "ChoiceList.h"

#include <QList>
#include <QString>

// Fills a choice list through ChoiceList::fill from the rows a store's `read`
// returns (each with members `id` and `name`). The list is emptied to its first
// entry before the read, so that a failed read leaves no stale entries to choose.
template <typename Read>
void fillChoices(QComboBox* box, QList<qint64>& ids, Read read, const QString& firstEntry = QString(),
                 bool trimNames = false) {
    ChoiceList::fill(box, ids, QList<ChoiceListQuery::Choice>(), firstEntry, trimNames);
    QList<ChoiceListQuery::Choice> choices;
    for (const auto& row : read())
        choices.append({row.id, row.name});
    ChoiceList::fill(box, ids, choices, firstEntry, trimNames);
}
