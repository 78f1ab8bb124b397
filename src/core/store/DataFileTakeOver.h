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

// Finishes a take-over that was cut off after the office's data file was moved aside: its
// proved copy of the replacement takes the data file's name, and the outcome names the
// moved data file that Support/New.TXT names, when it is still there. A proved copy left
// by a take-over cut off before the move is removed.
Outcome finishInterruptedTakeOver();

// A replacement data file dropped into Support/ becomes the data file; the old one is
// moved aside and the main window later offers to restore from it. In this order, so that
// a cut at any moment leaves the office's data either in the data file or named in
// Support/New.TXT: the replacement (with its journal and WAL) is copied beside the data
// file and proved, and the proved copy renamed to Kelvaro.Dll.taking-over; the data file
// is held exclusively, a change cut off in it rolled back into it; New.TXT is written and
// flushed; the copy's operation log names where the data file goes (and the moved file the
// former New.TXT named); the data file moves, held until it is gone from its place; the
// replacement is removed; the proved copy takes the data file's name. With no data file, the outcome names
// the moved file that New.TXT names, if it is still there. A failure that leaves the data file in place
// throws AppError. Every step runs off the calling thread, which goes on handling its events (painting and
// timers) and is told `progress` there.
Outcome takeOverReplacement(const Progress& progress);

// The steps of a take-over, in their order.
// Copied: the data file copied to a home folder on another file system, not yet removed.
enum class Step { Staged, Held, Recorded, Copied, Moved, ReplacementRemoved };
// For tests: called as each step is done, on the thread that takes over; empty: none.
void setStepHook(std::function<void(Step step)> hook);

} // namespace DataFileTakeOver
