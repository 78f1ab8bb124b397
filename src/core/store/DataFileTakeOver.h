#pragma once

#include <QString>
#include <functional>

// The start's file steps on the data file, before its connection opens: the checks of
// the Support folder and the data file's path, the clean-up after a restore that was
// cut off, and the take-over of a replacement file Support/Kelvaro_New.Dll. No windows:
// what the user is to be told comes back as text, and the caller shows it.
namespace DataFileTakeOver {

// How far the take-over of a replacement file has come: what is done and the whole in thousandths.
using Progress = std::function<void(const QString& step, int permille)>;

// Throws AppError when the Support folder cannot be written.
void checkSupportFolderWritable();
// Throws AppError when the data file is a symbolic link.
void refuseLinkedDataFile();
// Puts back a data file that a restore cut off had moved aside, and removes the
// unfinished copies that nothing claims.
void recoverInterruptedRestore();

struct Outcome {
    bool takenOver = false; // the replacement is the data file now
    QString movedTo;        // where the office's former data file was moved; empty for none
    QString refusal;        // why the replacement cannot serve (the data file stays); empty for none
};

// A replacement data file dropped into Support/ becomes the data file; the old one is
// moved aside and the main window later offers to restore from it. `moved` is told the
// path the former data file was moved to as soon as it is there. A failure that leaves
// the data file in place throws AppError.
Outcome takeOverReplacement(const Progress& progress, const std::function<void(const QString& moved)>& moved);

} // namespace DataFileTakeOver
