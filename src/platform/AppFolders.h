#pragma once

#include <QString>

// The folders the program works in. Folder texts end with exactly one '/'.
namespace AppFolders {

// Appends '/' unless the text already ends with one (a root such as "/" stays).
QString withTrailingSeparator(const QString& folder);
// The folder of the running executable, unless a test has set another.
QString programFolder();
void setProgramFolderForTesting(const QString& folder);
// A folder private to the user (owner-only rights) for the workbooks and
// reports the program writes under fixed names. Created when missing; empty
// when no safe folder can be had.
QString privateTempFolder();
// Checks, and creates when missing, a private folder at `path`: a real folder
// (not a link), owned by this user, readable by no one else.
bool ensurePrivateFolder(const QString& path);

} // namespace AppFolders
