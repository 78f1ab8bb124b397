#pragma once

#include <QElapsedTimer>
#include <QTemporaryDir>

// A fresh copy of the supplied data file in a temporary program folder, with
// dbConn open on it and admin logged in, for the benchmarks.
class BenchDataFile {
public:
    BenchDataFile();
    QString path() const;

private:
    QTemporaryDir m_program;
};

// Adds `count` suppliers with Chinese names and fields in 50 big classes, 31
// provinces and two star ratings; one in ten is paused.
void fillSuppliers(qint64 count);

// How long an action takes, in milliseconds.
template <typename Action> double milliseconds(Action action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}
