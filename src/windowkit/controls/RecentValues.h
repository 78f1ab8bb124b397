#pragma once

#include <QString>

class Database;
class QComboBox;
class QLineEdit;

// Remembers one used value in the list `key` of the table Basic: renews a value
// already there (letter case ignored), otherwise adds it, first dropping the
// value at position `capacity` (most recent first) when the list is full.
// Never fails its caller.
void saveRecentValue(Database& db, const QString& key, const QString& value, int capacity);

// Refills an editable list with the remembered values of `key` in name order,
// blanks left out, keeping the text the box shows.
void fillRememberedList(Database& db, const QString& key, QComboBox* box);

// A text box and the remembered list shown in its place carry the same text: a
// change in either is copied to the other, and the copy starts no copy back.
void mirrorTextAndList(QLineEdit* text, QComboBox* list);
