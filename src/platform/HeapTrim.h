#pragma once

#include <memory>

// Hands the memory the program's heaps hold freed (a load's reading threads'
// work space) back to the system, on a thread of its own. Trimming locks each
// heap in turn, the window thread's own among them: it runs at the priority of
// the thread that first asked (never call it first from a lowered thread), so
// that no lowered thread holds a lock the window's thread waits for.
namespace HeapTrim {

// Starts a trim, or asks the one under way to run once more.
void soon();

// The same, `held` first freed on the trimming thread (when this was its last owner):
// a large structure of many small blocks takes tens of ms to free, which the caller's
// thread, the window's, then does not spend.
void freeThenTrim(std::shared_ptr<void> held);

// Waits for any trim asked for so far, and what it frees; for tests and measurements.
void waitUntilDone();

} // namespace HeapTrim
