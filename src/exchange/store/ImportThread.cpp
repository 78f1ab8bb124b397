#include "ImportThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace ImportThread {

namespace {

// Runs one part on this thread, for the program without an application; true when it ended without throwing.
bool runHere(const std::function<void()>& part, std::exception_ptr& failure) {
    try {
        part();
        return true;
    } catch (...) {
        failure = std::current_exception();
        return false;
    }
}

// Handles this thread's events until `ended` is set by an event of its own.
void handleEventsUntil(const bool& ended, QEventLoop::ProcessEventsFlags flags) {
    while (!ended)
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
}

} // namespace

void run(const std::function<void(const Tell& tell)>& first, const Tell& progress,
         const std::function<bool()>& decide, const std::function<void(bool proceed)>& second) {
    std::exception_ptr firstFailure;
    std::exception_ptr secondFailure;
    if (!QCoreApplication::instance()) {
        const bool firstEnded = runHere(
            [&] {
                first([&progress](int percent) {
                    if (progress)
                        progress(percent);
                });
            },
            firstFailure);
        const bool proceed = firstEnded && decide();
        runHere([&] { second(proceed); }, secondFailure);
    } else {
        // Every event posted from the thread reaches this object, in the order posted.
        QObject here;
        const Tell relay = [&here, &progress](int percent) {
            if (progress)
                QMetaObject::invokeMethod(
                    &here, [&progress, percent] { progress(percent); }, Qt::QueuedConnection);
        };
        bool firstEnded = false; // these two only on this thread
        bool secondEnded = false;
        std::mutex mutex;
        std::condition_variable decided;
        std::optional<bool> decision;
        std::thread thread([&] {
            const bool firstWentThrough = runHere([&] { first(relay); }, firstFailure);
            QMetaObject::invokeMethod(
                &here, [&firstEnded] { firstEnded = true; }, Qt::QueuedConnection);
            bool proceed = false;
            {
                std::unique_lock lock(mutex);
                decided.wait(lock, [&decision] { return decision.has_value(); });
                proceed = firstWentThrough && *decision;
            }
            runHere([&] { second(proceed); }, secondFailure);
            QMetaObject::invokeMethod(
                &here, [&secondEnded] { secondEnded = true; }, Qt::QueuedConnection);
        });
        // An event that ends a wait inside a loop entered meanwhile (a message box's) ends it once that
        // loop returned here: the decision sees what the user answered.
        handleEventsUntil(firstEnded, QEventLoop::AllEvents);
        bool yes = false;
        try {
            yes = decide();
        } catch (...) {
            yes = false;
        }
        {
            const std::lock_guard lock(mutex);
            decision = yes;
        }
        decided.notify_one();
        // The transaction's end writes and flushes: the user's clicks wait for it, the windows paint.
        handleEventsUntil(secondEnded, QEventLoop::ExcludeUserInputEvents);
        thread.join();
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (secondFailure)
        std::rethrow_exception(secondFailure);
}

} // namespace ImportThread
