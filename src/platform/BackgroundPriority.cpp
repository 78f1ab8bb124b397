#include "BackgroundPriority.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace BackgroundPriority {

namespace {

// Each lowered thread weighs about a tenth of a thread at the default priority in
// the kernel's fair share, so six loaders together weigh less than the one
// thread answering the user.
constexpr int kNiceStep = 10;

// -1 until asked: a thread started by a lowered one inherits its priority, not this.
thread_local int t_runsLowered = -1;

} // namespace

void lowerThisThread() {
#ifdef __linux__
    const pid_t thread = pid_t(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0 && current < kNiceStep)
        setpriority(PRIO_PROCESS, id_t(thread), kNiceStep);
    sched_param none{};
    sched_setscheduler(0, SCHED_BATCH, &none);
#endif
    t_runsLowered = 1;
}

bool isLowered() {
#ifdef __linux__
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 && current >= kNiceStep && sched_getscheduler(0) == SCHED_BATCH;
#else
    return false;
#endif
}

bool runsLowered() {
    if (t_runsLowered < 0)
        t_runsLowered = isLowered() ? 1 : 0;
    return t_runsLowered == 1;
}

int mostThreads() {
    const int cores = int(std::max(std::thread::hardware_concurrency(), 1u));
    // Two cores are left when there are enough: the window's thread and the answer's.
    return std::clamp(cores - 2, 1, 6);
}

} // namespace BackgroundPriority
