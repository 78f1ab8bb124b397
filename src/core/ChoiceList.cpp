#include "ChoiceList.h"

#include "AppState.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ChoiceList {

void fill(QComboBox* box, QList<qint64>& ids, const QString& sql, const QVariantList& params,
          const QString& firstEntry, bool trimNames) {
    QList<ChoiceListQuery::Choice> choices;
    try {
        choices = ChoiceListQuery::read(*dbConn, sql, params);
    } catch (...) {
        // A failed read leaves no stale entries to choose, only the first entry.
        fill(box, ids, {}, firstEntry, trimNames);
        throw;
    }
    fill(box, ids, choices, firstEntry, trimNames);
}

void fill(QComboBox* box, QList<qint64>& ids, const QList<ChoiceListQuery::Choice>& choices,
          const QString& firstEntry, bool trimNames) {
    const QSignalBlocker blocker(box);
    box->clear();
    ids.clear();
    if (!firstEntry.isNull()) {
        box->addItem(firstEntry);
        ids << 0;
    }
    for (const ChoiceListQuery::Choice& choice : choices) {
        box->addItem(trimNames ? choice.name.trimmed() : choice.name);
        ids << choice.id;
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

qint64 chosenId(const QComboBox* box, const QList<qint64>& ids) {
    const int position = box->currentIndex();
    return position >= 0 && position < ids.size() ? ids.at(position) : 0;
}

} // namespace ChoiceList
