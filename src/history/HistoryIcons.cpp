#include "HistoryIcons.h"

#include "MenuIcons.h"

#include <QHash>

namespace HistoryIcons {

QIcon icon(const QString& key) {
    static const QHash<QString, QString> own = {
        {"MODIFY", "accessories-text-editor"},
        {"REPORT", "document-print-preview"},
        {"CONFIRM_PROJECT", "document-save-as"},
        {"HISTORY2", "x-office-calendar"},
    };
    const QString name = own.value(key);
    return name.isEmpty() ? MenuIcons::icon(key) : QIcon::fromTheme(name);
}

} // namespace HistoryIcons
