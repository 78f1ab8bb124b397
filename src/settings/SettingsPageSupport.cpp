#include "SettingsPageSupport.h"

#include "ErrorReport.h"
#include "frmShortCut.h"

#include <QAction>
#include <QKeyEvent>

namespace SettingsPageSupport {

namespace {

const char* const numberWords[] = {"一", "二", "三", "四", "五",   "六",
                                   "七", "八", "九", "十", "十一", "十二"};

} // namespace

void enableRowCommands(QAction* edit, QAction* remove, const QString& popupMenu, bool hasRow) {
    edit->setEnabled(hasRow);
    remove->setEnabled(hasRow);
    for (int index : {1, 2})
        if (QAction* item = frmShortCut::instance().item(popupMenu + QStringLiteral("(%1)").arg(index)))
            item->setEnabled(hasRow);
}

bool isRemoveKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Delete ||
           (key->key() == Qt::Key_Period && key->modifiers().testFlag(Qt::KeypadModifier));
}

void report(const Session& session, const std::exception& error, const QString& location) {
    ErrorContext context;
    context.location = location;
    reportError(session, asAppError(error), context);
}

QString numberWord(int n) {
    return QString::fromUtf8(numberWords[n - 1]);
}

} // namespace SettingsPageSupport
