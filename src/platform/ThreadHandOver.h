#pragma once

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <utility>

// Work handed from one thread to another through Qt: a call queued to an object's
// thread, or a thread's results read once another has waited for its end. Qt orders
// the two threads with locks of its own built on futexes, which ThreadSanitizer does
// not see, so it would report every such hand-over as a race. Each hand-over here
// also passes through this lock, which it sees: it reports only real races. The lock
// is held for a few instructions.
namespace ThreadHandOver {

std::mutex& lock();

// On the thread that hands over, after its last write of what it hands over.
inline void handOver() {
    const std::lock_guard<std::mutex> passed(lock());
}
// On the thread that takes over, before its first read of it.
inline void takeOver() {
    const std::lock_guard<std::mutex> passed(lock());
}

// Before an application-wide filter's first look at an event, which another thread may
// have posted through post() below: Qt's queue hands it over with locks the sanitizer
// does not see, and the filter reads it before the call takes it over. Nothing unless
// built with ThreadSanitizer.
inline void beforeLookingAtEvent() {
#if defined(__SANITIZE_THREAD__)
    takeOver();
#endif
}

// Runs `call` on the thread of `receiver`, queued (Qt::QueuedConnection); nothing
// runs when the receiver is gone first.
template <typename Call> void post(QObject* receiver, Call&& call) {
    // Held while the call and its captures are built and queued.
    const std::lock_guard<std::mutex> passed(lock());
    QMetaObject::invokeMethod(
        receiver,
        [call = std::forward<Call>(call)]() mutable {
            takeOver();
            call();
        },
        Qt::QueuedConnection);
}

} // namespace ThreadHandOver
