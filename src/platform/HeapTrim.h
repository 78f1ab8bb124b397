#pragma once

// Hands the memory the program's heaps hold freed (a load's reading threads'
// work space) back to the system, on a thread of its own. Trimming locks each
// heap in turn, the window thread's own among them: it runs at the priority of
// the thread that first asked (never call it first from a lowered thread), so
// that no lowered thread holds a lock the window's thread waits for.
namespace HeapTrim {

// Starts a trim, or asks the one under way to run once more.
void soon();

// Waits for any trim asked for so far; for tests and measurements.
void waitUntilDone();

} // namespace HeapTrim
