/*
 * Fills a combo box together with a parallel ID list, so that position i of the box maps to
 * ids[i]; chosenId reads the pair back.
 */
#include "ChoiceList.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ChoiceList {

void fill(QComboBox* box, QList<qint64>& ids, const QList<Choice>& choices, const QString& firstEntry,
          bool trimNames) {
    // Signals stay blocked, so clearing and refilling the box report no selection changes.
    const QSignalBlocker blocker(box);
    box->clear();
    ids.clear();
    if (!firstEntry.isNull()) {
        box->addItem(firstEntry);
        // The first entry stands for ID 0, the same value chosenId returns when nothing valid is
        // chosen.
        ids << 0;
    }
    for (const Choice& choice : choices) {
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
