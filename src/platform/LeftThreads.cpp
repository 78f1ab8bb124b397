/*
 * Keeps every left thread in one process-wide list, each with a test of whether it has ended. Each
 * adoption first joins the threads that have already ended. The first adoption registers an exit
 * handler that joins the rest. leave() wraps its work in a thread that sets a shared flag once the
 * work returns, then hands that thread to adopt().
 */
#include "LeftThreads.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Left {
    std::thread thread;
    // Called under the registry's mutex, from whichever thread adopts or joins next.
    std::function<bool()> ended;
};

struct Registry {
    std::mutex mutex;
    std::vector<Left> threads;
    // Makes the atexit handler be registered only once, however many threads are adopted.
    bool joinAtExit = false;
};

Registry& registry() {
    // Never destroyed: threads may be left while statics go.
    static Registry* const left = new Registry;
    return *left;
}

// Takes the threads that have ended (or all of them) out of the list.
std::vector<Left> take(bool all) {
    Registry& left = registry();
    const std::lock_guard<std::mutex> lock(left.mutex);
    // Threads are joined by the callers after this returns, outside the mutex, so a slow join does
    // not hold up adopt() or count() on another thread.
    std::vector<Left> taken;
    for (auto it = left.threads.begin(); it != left.threads.end();) {
        if (all || it->ended()) {
            taken.push_back(std::move(*it));
            it = left.threads.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

} // namespace

namespace LeftThreads {

void leave(std::function<void()> rest) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([rest = std::move(rest), ended] {
        rest();
        // Set only after rest() returns, so once it reads true the later join has only the
        // thread's exit to wait for.
        ended->store(true);
    });
    adopt(std::move(thread), [ended] { return ended->load(); });
}

void adopt(std::thread thread, std::function<bool()> ended) {
    // Finished threads are cleared on each adoption, so the list does not keep growing with
    // threads that have ended.
    for (Left& done : take(false))
        done.thread.join();
    Registry& left = registry();
    const std::lock_guard<std::mutex> lock(left.mutex);
    left.threads.push_back({std::move(thread), std::move(ended)});
    if (!left.joinAtExit) {
        left.joinAtExit = true;
        std::atexit([] { joinAll(); });
    }
}

void joinAll() {
    for (Left& left : take(true))
        left.thread.join();
}

int count() {
    Registry& left = registry();
    const std::lock_guard<std::mutex> lock(left.mutex);
    return int(left.threads.size());
}

} // namespace LeftThreads
