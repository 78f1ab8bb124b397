#pragma once

#include <QComboBox>
#include <QList>
#include <QSignalBlocker>
#include <QString>

// Empties a choice list and its IDs before a read that may fail, so that a
// failed read leaves no stale entries to choose.
inline void emptyChoices(QComboBox* box, QList<qint64>& ids) {
    const QSignalBlocker blocker(box);
    box->clear();
    ids.clear();
}

// Replaces a choice list's entries with the names of a store's rows (each with
// members `id` and `name`) and keeps their IDs by position; a non-null
// `firstEntry` ("" or "==忽略==") stands first with ID 0. The list's own
// handlers do not run; the first entry ends up chosen.
template <typename Rows>
void fillChoices(QComboBox* box, QList<qint64>& ids, const Rows& rows, const QString& firstEntry = QString(),
                 bool trimNames = false) {
    emptyChoices(box, ids);
    const QSignalBlocker blocker(box);
    if (!firstEntry.isNull()) {
        box->addItem(firstEntry);
        ids << 0;
    }
    for (const auto& row : rows) {
        box->addItem(trimNames ? row.name.trimmed() : row.name);
        ids << row.id;
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}
