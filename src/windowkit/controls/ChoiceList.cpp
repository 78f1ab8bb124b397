#include "ChoiceList.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace ChoiceList {

void fill(QComboBox* box, QList<qint64>& ids, const QList<Choice>& choices, const QString& firstEntry,
          bool trimNames) {
    const QSignalBlocker blocker(box);
    box->clear();
    ids.clear();
    // One insertion for the whole list: a list at its table's bound is laid out once, not per entry.
    QStringList names;
    names.reserve(choices.size() + 1);
    ids.reserve(choices.size() + 1);
    if (!firstEntry.isNull()) {
        names << firstEntry;
        ids << 0;
    }
    for (const Choice& choice : choices) {
        names << (trimNames ? choice.name.trimmed() : choice.name);
        ids << choice.id;
    }
    box->addItems(names);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

qint64 chosenId(const QComboBox* box, const QList<qint64>& ids) {
    const int position = box->currentIndex();
    return position >= 0 && position < ids.size() ? ids.at(position) : 0;
}

} // namespace ChoiceList
