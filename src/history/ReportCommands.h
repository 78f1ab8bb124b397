#pragma once

// Gives the history window the project report.
void registerReportCommands();
