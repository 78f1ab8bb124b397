#pragma once

#include <memory>

// Hands the memory the program's heaps hold freed (a load's reading threads'
// work space) back to the system, on a thread of its own. Trimming locks each
// heap in turn, the window thread's own among them: it runs at the priority of
// the thread that first asked (never call it first from a lowered thread), so
// that no lowered thread holds a lock the window's thread waits for.
namespace HeapTrim {

// Asks for a trim, which runs once no other has been asked for during a quiet spell of
// about 2 s (or asks the one under way to run once more): the window's thread then waits
// for no heap's lock while it shows what the work that asked has done.
void soon();

// The same, `held` freed at once on the trimming thread (when this was its last owner):
// a large structure of many small blocks takes tens of ms to free, which the caller's
// thread, the window's, then does not spend.
void freeThenTrim(std::shared_ptr<void> held);

// Waits for any trim asked for so far, and what it frees, running it at once rather than
// after its quiet spell; for tests and measurements.
void waitUntilDone();

// How many trims have run; for tests and measurements.
int trimsDone();

// While one lives no trim runs (but for a wait for it), and the quiet spell starts again
// once the last one ends: for a load under way that the window's thread follows.
class Deferral {
public:
    Deferral();
    ~Deferral();
    Deferral(const Deferral&) = delete;
    Deferral& operator=(const Deferral&) = delete;
};

} // namespace HeapTrim
