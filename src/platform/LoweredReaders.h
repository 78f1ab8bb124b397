#pragma once

// The threads that run lowered (BackgroundPriority) while they hold a lock on a data
// file, so that no thread of the program waits on one of them while it gets no
// processor. The file's lock and SQLite's own locks know no priority inheritance:
// a writer of the program waits for every reader of the process to let go, and a
// lowered reader on a busy machine may wait seconds for its next turn. So whenever
// a thread of the program waits for the file, every lowered holder is raised to the
// waiting thread's priority (where the system lets the program raise a thread) and
// asked to give its lock back; it lowers itself again as it lets go.
namespace LoweredReaders {

// Called by the file layer on the thread of the connection: the first lock this
// thread took on a data file, and the last one it let go.
void lockTaken();
void lockLetGo();
// Asked by a lowered reader between two rows: true when a thread of the program
// waits for the file. The reader then ends its statement, which ends its read
// transaction, and reads on later from where it stopped.
bool giveBackWanted();

// The busy handler of every connection: called on the thread whose statement found
// the file locked, the `calls`th time in this wait. A thread of the program that
// is not lowered raises the lowered holders and asks them to give their locks
// back; then the thread sleeps a little, as SQLite's own busy timeout would, and
// is told to try again (true) until `timeoutMs` have passed.
bool waitForTheFile(int calls, int timeoutMs);

// How many lowered threads hold a lock on a data file now.
int holders();
// For tests: every lowered holder is asked to give its lock back after each
// `rows` rows it reads as well; 0 for only when a thread waits.
void askEveryRowsForTesting(int rows);

} // namespace LoweredReaders
