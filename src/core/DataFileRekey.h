#pragma once

#include <QString>

// Gives an install's data file a key of its own. The supplied data file (and any
// data file from before installs had their own keys) is encrypted with the key
// built into the program, which every copy of the program knows; at start it is
// encrypted anew with the key in Support/Kelvaro.ini, made at random when there
// is none.
namespace DataFileRekey {

// Before the connection opens. The data file is held exclusively from the first
// step to the last: the key is written (owner-only, on disk) before the data
// file changes; the file is encrypted anew as a copy, checked with the new key
// and renamed over the data file. A copy of the program that waited for the
// file while another re-keyed it finds the new file and uses it. Whatever step
// fails or is cut off, the data file opens with the built-in key or with the key
// on disk, and the next start tries again. A failure throws AppError.
void secureDataFile(const QString& dataFile, const QString& supportFolder);

// Where the file is encrypted anew before it takes the data file's place.
QString stagedPath(const QString& dataFile);

} // namespace DataFileRekey
