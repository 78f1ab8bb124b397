#pragma once

#include <QString>

class QAbstractItemView;

// Trims the caller's text in place and returns it with every apostrophe removed.
// Values reach SQL as bound parameters; this keeps what the user sees consistent.
QString cleanInput(QString& text);

// Refuses a quick-search word that holds an apostrophe, with the warning box.
bool checkQuote(const QString& text);

// 0, 1 or 2 for none, one or more than one selected rows.
int countSelectedItems(const QAbstractItemView* list);
