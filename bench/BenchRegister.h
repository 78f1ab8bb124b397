#pragma once

#include "ProcessMemory.h"
#include "ProgramState.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

class QWidget;

// A fresh copy of the supplied data file in a temporary program folder, with
// dbConn open on it and admin logged in, for the benchmarks.
class BenchDataFile {
public:
    BenchDataFile();
    QString path() const;

private:
    QTemporaryDir m_program;
};

// The program as it starts on the register: the connection opened anew (the
// memory indexes load from the file), freed memory handed back and the peak
// memory counted afresh.
void reopenAsAtStart(const BenchDataFile& file);
// Hands freed memory back to the system and counts the peak resident memory afresh from now.
void resetMemoryToIdle();
// Counts the peak resident memory afresh from now, handing nothing back.
void resetMemoryPeakOnly();

// The register sizes named on the command line (`arguments` without the
// program's name); 10,000, 100,000 and 1,000,000 when none is named.
QList<qint64> registerSizes(const QStringList& arguments);
// Fills the data file with `fill`, or copies it from the folder the environment
// variable `cacheVariable` names, as `cachedName`, where a filled one is kept for
// the next run. True when it was copied; dbConn is then closed, and open on the
// filled file otherwise.
bool fillOrCopyCached(const BenchDataFile& file, const char* cacheVariable, const QString& cachedName,
                      const std::function<void()>& fill);
// Fills the register to `size` suppliers, or copies it from the folder the
// environment variable `cacheVariable` names, where a filled one is kept for the
// next run; dbConn is then open on it with the built-in key.
void prepareCachedRegister(const BenchDataFile& file, qint64 size, const char* cacheVariable);
// Measures each of the named register sizes in a process of its own, so that its
// memory starts as the program's does: one size named is measured here, several
// by starting this program again for each. The process's exit code.
int measureEachSizeApart(const QStringList& arguments, const std::function<void(qint64)>& measure);

// Chooses an entry of a list window's rows-per-page box as the user does; an
// empty text chooses "显示全部".
void choosePerPage(QWidget& window, const QString& text);

// Message boxes answered with OK and their texts written to stderr, so that a
// run never waits for a click.
void answerMessageBoxesWithOk();

// Adds `count` suppliers with Chinese names and fields in 50 big classes, 31
// provinces and two star ratings; one in ten is paused.
void fillSuppliers(qint64 count);

// Fills every column of the first `count` suppliers, the three long texts at
// about 360 characters each: the same for every supplier, or with
// `distinctTexts` each supplier's own (its ID leads them).
void fillEveryColumn(qint64 count, bool distinctTexts = false);

// Writes the file's pages to the disk, as a floor's copy must be before it is timed.
void flushFile(const QString& path);

// How long an action takes, in milliseconds.
template <typename Action> double milliseconds(Action action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}

// The times of one case: the first run apart, as a fresh window or connection
// meets it each morning, then the repeats (median, least and most).
class Rounds {
public:
    static constexpr int kRepeats = 5;

    void add(double ms) { m_times.push_back(ms); }
    bool empty() const { return m_times.empty(); }
    double first() const { return m_times.empty() ? 0 : m_times.front(); }
    // Of the repeats; the first run's when there was no other.
    double median() const;
    double least() const;
    double most() const;
    // "first 181.0 | 82.0 (79.0-90.0) ms"
    QString text(int decimals = 1) const;

private:
    std::vector<double> repeats() const;

    std::vector<double> m_times;
};

// The first run and the repeats of an action that returns its own time in ms.
template <typename Action> Rounds rounds(Action action) {
    Rounds times;
    for (int round = 0; round <= Rounds::kRepeats; ++round)
        times.add(action());
    return times;
}

// The first run and the repeats of an action, timed whole.
template <typename Action> Rounds timedRounds(Action action) {
    return rounds([&] { return milliseconds(action); });
}
