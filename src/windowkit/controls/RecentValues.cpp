/*
 * Wraps RecentValueStore for saving and listing remembered values, and links a line edit to a
 * combo box so both hold one text.
 */
#include "RecentValues.h"

#include "RecentValueStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <memory>

void saveRecentValue(Database& db, const QString& key, const QString& value, int capacity) {
    RecentValueStore::remember(db, key, value, capacity);
}

void fillRememberedList(Database& db, const QString& key, QComboBox* box) {
    const QStringList names = RecentValueStore::names(db, key);
    // Refilling must not change what the box shows.
    const QSignalBlocker blocker(box);
    const QString shown = box->currentText();
    box->clear();
    box->addItems(names);
    // Clearing the current index before restoring the edit text keeps the typed text without
    // selecting an entry that happens to match it.
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

void mirrorTextAndList(QLineEdit* text, QComboBox* list) {
    // The flag is shared by both handlers: while one copies, the other sees it set and returns, so
    // a copy never bounces back. The equality checks stop a copy when both already hold the same
    // text. Each connection has the widget it writes to as context, so it ends when that widget
    // goes.
    auto copying = std::make_shared<bool>(false);
    QObject::connect(text, &QLineEdit::textChanged, list, [list, copying](const QString& value) {
        if (*copying || list->currentText() == value)
            return;
        *copying = true;
        list->setEditText(value);
        *copying = false;
    });
    QObject::connect(list, &QComboBox::currentTextChanged, text, [text, copying](const QString& value) {
        if (*copying || text->text() == value)
            return;
        *copying = true;
        text->setText(value);
        *copying = false;
    });
}
