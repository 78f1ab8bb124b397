#include "ChoiceList.h"

#include "AppState.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ChoiceList {

void fill(QComboBox* box, QList<qint64>& ids, const QString& sql, const QVariantList& params,
          const QString& firstEntry, bool trimNames) {
    const QSignalBlocker blocker(box);
    box->clear();
    ids.clear();
    if (!firstEntry.isNull()) {
        box->addItem(firstEntry);
        ids << 0;
    }
    const RecordSet rows = dbConn->query(sql, params);
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        const QString name = rows.text(row, QStringLiteral("Name"));
        box->addItem(trimNames ? name.trimmed() : name);
        ids << rows.integer(row, QStringLiteral("ID"));
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

qint64 chosenId(const QComboBox* box, const QList<qint64>& ids) {
    const int position = box->currentIndex();
    return position >= 0 && position < ids.size() ? ids.at(position) : 0;
}

} // namespace ChoiceList
