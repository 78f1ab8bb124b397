#pragma once

#include "ProgramState.h"

#include <QTemporaryDir>

// A program folder in a temporary directory, with a copy of the supplied data
// file in its Support/ folder. appPath points at it; dbConn is opened on it
// unless asked otherwise. Everything is removed again at the end of the test.
class TestDataFile {
public:
    explicit TestDataFile(bool openConnection = true);
    ~TestDataFile();

    QString programFolder() const; // ends with '/'
    QString supportFolder() const; // ends with '/'
    QString dataFile() const;
    bool isValid() const { return m_valid; }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
