/*
 * Maps the program's picture keys to icon theme names and builds toolbar actions from tables of
 * key, caption, picture and tooltip. icon looks the key up in a table built at its first call and
 * asks the current theme for that name. addToolButton uses icon for each button's picture and
 * names the action by the button's key, so callers can find the action by that name.
 */
#include "MenuIcons.h"

#include <QAction>
#include <QHash>
#include <QToolBar>

namespace MenuIcons {

QIcon icon(const QString& key) {
    static const QHash<QString, QString> names = {
        {"ADD", "list-add"},
        {"EDIT", "accessories-text-editor"},
        {"REMOVE", "edit-delete"},
        {"EXIT", "process-stop"},
        {"RND", "media-playback-start"},
        {"MEMO", "text-x-generic"},
        {"SUPPLIER", "contact-new"},
        {"COPY", "edit-copy"},
        {"PASTE", "edit-paste"},
        {"REFRESH", "view-refresh"},
        {"OPEN", "go-down"},
        {"CLOSE", "go-up"},
        {"PRINT", "document-print"},
        {"LOG", "text-x-generic-template"},
        {"OUT", "x-office-spreadsheet"},
        {"OUTDATA", "x-office-spreadsheet"},
        {"IN", "document-open"},
        {"OK", "emblem-favorite"},
        {"PROVINCE", "applications-internet"},
        {"SAVE", "document-save"},
        {"CITY", "go-home"},
        {"SELCOL", "document-properties"},
        {"CQ", "applications-games"},
        {"CQ2", "media-playback-start"},
        {"CQHISTORY", "appointment-new"},
        {"FEEDBACK", "mail-message-new"},
        {"lt", "go-previous"},
        {"USERS", "system-users"},
        {"PWD", "system-lock-screen"},
        {"BACKUP", "media-floppy"},
        {"RECOVER", "edit-undo"},
        {"RELOGIN", "system-log-out"},
        {"HISTORY", "appointment-new"},
        {"BIGCLASS", "folder"},
        {"SMALLCLASS", "folder-new"},
        {"SEARCH", "system-search"},
        {"VIEW1", "x-office-drawing"},
        {"VIEW2", "image-x-generic"},
        {"VIEW3", "format-justify-left"},
        {"VIEW4", "x-office-spreadsheet"},
        {"PREVIOUS", "go-previous"},
        {"NEXT", "go-next"},
        {"FIRST", "go-first"},
        {"LAST", "go-last"},
        {"DOWN", "go-jump"},
        {"NOTEPAD", "accessories-text-editor"},
        {"CALC", "accessories-calculator"},
        {"CALENDAR", "office-calendar"},
        {"MAIL", "internet-mail"},
        {"STAT", "x-office-presentation"},
        {"SET", "preferences-system"},
        {"HELP", "help-browser"},
        {"WORD", "x-office-document"},
        {"DOC", "x-office-document"},
        {"WEB", "internet-web-browser"},
    };
    // Keys are matched exactly, case included, so "lt" and "LT" differ. An unknown key gives an
    // empty name.
    const QString name = names.value(key);
    // An unknown key yields an empty icon without asking the theme; known names are resolved
    // against whatever theme is current.
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

QAction* addToolButton(QToolBar* bar, const ToolButton& button) {
    QAction* action =
        bar->addAction(icon(QString::fromLatin1(button.picture)), QString::fromUtf8(button.caption));
    action->setObjectName(QString::fromLatin1(button.key));
    action->setToolTip(QString::fromUtf8(button.tip));
    return action;
}

QList<QAction*> addToolButtons(QToolBar* bar, std::initializer_list<ToolButton> buttons) {
    QList<QAction*> actions;
    for (const ToolButton& button : buttons)
        actions << addToolButton(bar, button);
    return actions;
}

} // namespace MenuIcons
