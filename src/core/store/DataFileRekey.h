#pragma once

#include <QString>
#include <functional>

// Gives an install's data file a key of its own. The supplied data file (and any
// data file from before installs had their own keys) is encrypted with the key
// built into the program, which every copy of the program knows; at start it is
// encrypted anew with the key in Support/Kelvaro.ini, made at random when there
// is none.
namespace DataFileRekey {

// The steps of a re-key, in their order.
enum class Step {
    WriteKey, // the install's key written to Kelvaro.ini, when it has none yet
    Copy,     // the data file copied page by page into a new file, encrypted with that key
    Sync,     // the new file flushed to disk
    Check,    // the new file checked with the key
    Replace,  // the new file renamed over the data file
};

// How far a re-key has come: the step it is at and the whole re-key in thousandths,
// told when either changes. Not told at all when the data file has its key already.
using Progress = std::function<void(Step step, int permille)>;

// Before the connection opens. The data file is held exclusively from the first
// step to the last: the key is written (owner-only, on disk) before the data
// file changes; the file is copied page by page into a new file encrypted with the
// key, which is flushed, checked with the key and renamed over the data file.
// The data file is only read until the rename. A copy of the program that waited
// for the file while another re-keyed it finds the new file and uses it. Whatever
// step fails or is cut off, the data file opens with the built-in key or with the
// key on disk, and the next start tries again. A failure throws AppError.
// `progress` is told on the calling thread.
void secureDataFile(const QString& dataFile, const QString& supportFolder, const Progress& progress = {});

// The same, the re-key on a thread of its own while the calling thread goes on
// handling its events, so that the windows stay painted; `progress` is told on the
// calling thread. The key is tried on that thread too: a file that another copy
// holds is waited for with the windows painted. Returns without a re-key when the
// data file has its key already. `meanwhile`, when given, runs on the calling thread
// while the re-key goes on (the boxes of the take-over, which the user reads as the
// re-key works); the re-key's end is waited for once it returns.
void secureDataFileWhileEventsRun(const QString& dataFile, const QString& supportFolder,
                                  const Progress& progress, const std::function<void()>& meanwhile = {});

// Where the file is encrypted anew before it takes the data file's place.
QString stagedPath(const QString& dataFile);

// For tests: called at the start of each step, on the thread that re-keys, before
// the step is told to `progress`; what it throws fails that step. Empty: none.
void setStepHook(std::function<void(Step step)> hook);

} // namespace DataFileRekey
