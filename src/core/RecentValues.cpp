/*
 * Remembers typed values in per-key lists in the table Basic and fills combo boxes from those
 * lists. saveRecentValue renews a value it finds, or else trims the list and inserts the value,
 * each step going straight to dbConn. fillRememberedList rebuilds a box in name order without
 * losing the text the box shows. mirrorTextAndList keeps a line edit and a combo box's text equal
 * in both directions.
 */
#include "RecentValues.h"

#include "AppError.h"
#include "AppState.h"
#include "Clock.h"
#include "DateTimeText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <memory>

void saveRecentValue(const QString& key, const QString& value, int capacity) {
    const QString trimmed = value.trimmed();
    // Surrounding blanks are removed first, so "  abc " is stored and found as "abc"; a value that
    // is all blanks stores nothing.
    if (trimmed.isEmpty())
        return;
    const QString now = dateTimeText(currentDateTime());
    // Each step is passed over on its own when it fails, as remembering is a convenience.
    try {
        const RecordSet found = dbConn->query(
            QStringLiteral("SELECT ID FROM Basic WHERE Field = ? AND Name = ? LIMIT 1"), {key, trimmed});
        // A value already in the list only gets a fresh lastUsed time, and no row is added or
        // dropped.
        if (!found.isEmpty()) {
            dbConn->execute(QStringLiteral("UPDATE Basic SET lastUsed = ? WHERE ID = ?"),
                            {now, found.value(0, QStringLiteral("ID"))});
            return;
        }
    } catch (const AppError&) {
        // If the lookup fails, nothing is inserted, which prevents a duplicate row when the check
        // itself could not run.
        return;
    }
    try {
        const RecordSet list = dbConn->query(
            QStringLiteral("SELECT ID FROM Basic WHERE Field = ? ORDER BY lastUsed DESC, ID DESC"), {key});
        // The rows are ordered most recent first, so position capacity-1 is the capacity-th row.
        // For example, with capacity 10 and ten rows, the oldest row is deleted and the insert
        // leaves ten. A capacity below 1 never deletes anything.
        if (capacity >= 1 && list.rowCount() >= capacity)
            dbConn->execute(QStringLiteral("DELETE FROM Basic WHERE ID = ?"),
                            {list.value(capacity - 1, QStringLiteral("ID"))});
    } catch (const AppError&) {
    }
    try {
        dbConn->execute(QStringLiteral("INSERT INTO Basic (Field, Name, lastUsed) VALUES (?, ?, ?)"),
                        {key, trimmed, now});
    } catch (const AppError&) {
    }
}

void fillRememberedList(const QString& key, QComboBox* box) {
    // Nothing here catches a failed query, so the failure goes to the caller.
    const RecordSet values =
        dbConn->query(QStringLiteral("SELECT Name FROM Basic WHERE Field = ? ORDER BY Name ASC"), {key});
    // Refilling must not change what the box shows.
    const QSignalBlocker blocker(box);
    const QString shown = box->currentText();
    box->clear();
    for (qint64 row = 0; row < values.rowCount(); ++row) {
        const QString name = values.text(row, QStringLiteral("Name")).trimmed();
        if (!name.isEmpty())
            box->addItem(name);
    }
    // Clearing the selection and then restoring the saved text keeps the typed text even when it
    // matches no item.
    box->setCurrentIndex(-1);
    box->setEditText(shown);
}

void mirrorTextAndList(QLineEdit* text, QComboBox* list) {
    // The flag is shared by both connections. While one side is copying text across, the other
    // side's change is not copied back, which would otherwise start a loop.
    auto copying = std::make_shared<bool>(false);
    QObject::connect(text, &QLineEdit::textChanged, list, [list, copying](const QString& value) {
        // Equal text is also skipped, so setting a value that is already there sends nothing on.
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
