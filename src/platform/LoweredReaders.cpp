#include "LoweredReaders.h"

#include "BackgroundPriority.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace LoweredReaders {

namespace {

// One lowered thread holding a lock. Shared without a mutex: a mutex that a lowered
// thread takes could itself be held by it while it waits for a processor.
struct Holder {
    // The holder's thread id; 0 while the slot is free, kReleasing while it is let go.
    std::atomic<int> thread{0};
    std::atomic<int> visitors{0}; // waiting threads reading `thread` now
    std::atomic<bool> giveBack{false};
    std::atomic<bool> raised{false};
};

// More than the loading threads of every copy at once (each at most six).
constexpr int kMostHolders = 128;
constexpr int kReleasing = -1;
std::array<Holder, kMostHolders> holderSlots;

thread_local int t_slot = -1;
thread_local int t_locks = 0;
thread_local int t_rowsAsked = 0;
std::atomic<int> askEveryRows{0};

int thisThreadId() {
#ifdef __linux__
    return int(gettid());
#else
    return 1;
#endif
}

void claimSlot() {
    const int self = thisThreadId();
    for (;;) {
        for (int slot = 0; slot < kMostHolders; ++slot) {
            int free = 0;
            if (holderSlots[size_t(slot)].thread.compare_exchange_strong(free, self)) {
                t_slot = slot;
                return;
            }
        }
        // Every slot taken: cannot be with the program's few loading threads.
        std::this_thread::yield();
    }
}

void releaseSlot() {
    Holder& holder = holderSlots[size_t(t_slot)];
    holder.thread.store(kReleasing);
    // A waiting thread that read the id before it was cleared may still be raising
    // this thread: it finishes first, so that it never acts on an id this thread
    // no longer answers for. It is not lowered and does a few system calls.
    while (holder.visitors.load() > 0)
        std::this_thread::yield();
    if (holder.raised.exchange(false))
        BackgroundPriority::lowerThisThread();
    holder.giveBack.store(false);
    // Free for another thread only now, so that no flag meant for it is cleared.
    holder.thread.store(0);
    t_slot = -1;
}

#ifdef __linux__
// Hands the waiting thread's priority to a holder: its nice value where the system
// allows it (privileged, or RLIMIT_NICE), and the normal policy, which any thread
// may take back from the batch policy at its own nice value.
void raise(int holder, int waiterNice) {
    errno = 0;
    const int holderNice = getpriority(PRIO_PROCESS, id_t(holder));
    if (errno == 0 && holderNice > waiterNice)
        setpriority(PRIO_PROCESS, id_t(holder), waiterNice);
    sched_param none{};
    sched_setscheduler(pid_t(holder), SCHED_OTHER, &none);
}
#endif

void raiseHoldersAndAskThemBack() {
#ifdef __linux__
    errno = 0;
    int waiterNice = getpriority(PRIO_PROCESS, id_t(thisThreadId()));
    if (errno != 0)
        waiterNice = 0;
#endif
    for (Holder& holder : holderSlots) {
        if (holder.thread.load() <= 0)
            continue;
        holder.visitors.fetch_add(1);
        // Read once the visit is counted: the thread cannot let its slot go meanwhile.
        if (const int thread = holder.thread.load(); thread > 0) {
            if (!holder.raised.exchange(true)) {
#ifdef __linux__
                raise(thread, waiterNice);
#endif
            }
            holder.giveBack.store(true);
        }
        holder.visitors.fetch_sub(1);
    }
}

// As SQLite's own busy timeout waits: short sleeps first, then longer ones.
constexpr std::array<int, 12> kDelaysMs = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
constexpr std::array<int, 12> kWaitedMs = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};

} // namespace

void lockTaken() {
    if (t_locks++ > 0 || !BackgroundPriority::runsLowered())
        return;
    claimSlot();
}

void lockLetGo() {
    if (t_locks == 0 || --t_locks > 0 || t_slot < 0)
        return;
    releaseSlot();
}

bool giveBackWanted() {
    if (t_slot < 0)
        return false;
    if (const int every = askEveryRows.load(std::memory_order_relaxed);
        every > 0 && ++t_rowsAsked % every == 0)
        return true;
    return holderSlots[size_t(t_slot)].giveBack.load(std::memory_order_relaxed);
}

bool waitForTheFile(int calls, int timeoutMs) {
    const size_t step = std::min(size_t(calls), kDelaysMs.size() - 1);
    int delay = kDelaysMs[step];
    const int waited =
        calls < int(kDelaysMs.size()) ? kWaitedMs[step] : kWaitedMs.back() + delay * (calls - int(step));
    if (waited + delay > timeoutMs) {
        delay = timeoutMs - waited;
        if (delay <= 0)
            return false;
    }
    if (!BackgroundPriority::runsLowered())
        raiseHoldersAndAskThemBack();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return true;
}

void askEveryRowsForTesting(int rows) {
    askEveryRows.store(rows);
}

int holders() {
    int count = 0;
    for (const Holder& holder : holderSlots)
        count += holder.thread.load() > 0 ? 1 : 0;
    return count;
}

} // namespace LoweredReaders
