#pragma once

#include <QString>

class QWidget;

// Puts a backup copy of the data file (a .KVB file) in the place of the data
// file, after checking that it opens with the data-file key and keeping a copy
// of the present data in the user's home folder. Only for a super administrator.
// True when the data file was replaced and reopened; the caller then starts the
// program over so that everything is read from the restored file.
bool restoreDataFile(QWidget* parent, const QString& suggestedCopy);
