#include "InputChecks.h"

#include "MessageBox.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

QString cleanInput(QString& text) {
    text = text.trimmed();
    QString cleaned = text;
    return cleaned.remove(u'\'');
}

bool checkQuote(const QString& text) {
    if (!text.contains(u'\''))
        return true;
    MessageBox::warning(QStringLiteral("不允许使用英文中的单引号 '"), QStringLiteral("输入警告"));
    return false;
}

int countSelectedItems(const QAbstractItemView* list) {
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!selection)
        return 0;
    // A row counts by its first column: an icon view sharing the list's selection selects no other.
    qsizetype rows = 0;
    for (const QModelIndex& index : selection->selectedIndexes())
        if (index.column() == 0 && ++rows == 2)
            break;
    return int(rows);
}
