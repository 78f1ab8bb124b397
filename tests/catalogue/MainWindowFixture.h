#pragma once

#include "AppState.h"
#include "MessageBoxRecorder.h"
#include "TestDataFile.h"
#include "frmMain.h"

// A main window over a small register, logged in at a given level:
//   big classes 办公用品 (ID 1: small classes 纸张 1, 文具 2) and 电子产品 (ID 2: 电脑 3);
//   suppliers 1..5 in 纸张, 文具, 文具, 电脑, 电脑; supplier 5 is paused.
struct MainWindowFixture {
    explicit MainWindowFixture(int level = SuperAdministrator, bool load = true);
    ~MainWindowFixture();

    TestDataFile data;
    MessageBoxRecorder boxes;
    ProgramEndRecorder end;
    frmMain* window = nullptr;

    QStringList listedNames() const;
    static void registerAllWindows();
};
