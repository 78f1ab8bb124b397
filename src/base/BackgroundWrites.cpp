#include "BackgroundWrites.h"

#include "Database.h"
#include "LeftThreads.h"
#include "Session.h"
#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace BackgroundWrites {

namespace {

struct Job {
    std::function<void(Database&)> open;
    Write write;
    Then then;
    std::optional<AppError> failure; // an opener that could not be had, found before the queue
};

std::optional<AppError> run(const Job& job) {
    if (job.failure)
        return job.failure;
    try {
        Database db;
        job.open(db);
        job.write(db);
    } catch (const AppError& error) {
        return error;
    }
    return std::nullopt;
}

// The writes not taken by the writing thread yet; one such thread runs while there are any.
struct Queue {
    std::mutex mutex;
    std::deque<Job> jobs;
    bool writing = false;
    // The object whose thread takes the outcomes: the application's, while it lives. A
    // write still running as the application goes hands nothing over (its thread is
    // joined at the program's end).
    QObject* receiver = nullptr;
};

Queue& queue() {
    static Queue* const kept = new Queue;
    return *kept;
}

// Only on the window's thread.
int unfinishedWrites = 0;
QEventLoop* waitingForAll = nullptr;

void handOver(const Then& then, const std::optional<AppError>& failure) {
    if (then)
        then(failure);
    if (--unfinishedWrites == 0 && waitingForAll)
        waitingForAll->quit();
}

void writeWhileQueued(const std::shared_ptr<std::atomic<bool>>& ended) {
    Queue& q = queue();
    for (;;) {
        Job job;
        {
            const std::lock_guard<std::mutex> lock(q.mutex);
            if (q.jobs.empty()) {
                q.writing = false;
                ended->store(true);
                return;
            }
            job = std::move(q.jobs.front());
            q.jobs.pop_front();
        }
        const std::optional<AppError> failure = run(job);
        const std::lock_guard<std::mutex> lock(q.mutex);
        if (q.receiver)
            ThreadHandOver::post(q.receiver,
                                 [then = std::move(job.then), failure] { handOver(then, failure); });
    }
}

QObject* receiverLocked(Queue& q) {
    if (!q.receiver) {
        q.receiver = new QObject(QCoreApplication::instance());
        QObject::connect(q.receiver, &QObject::destroyed, [&q] {
            const std::lock_guard<std::mutex> gone(q.mutex);
            q.receiver = nullptr;
        });
    }
    return q.receiver;
}

} // namespace

void start(const Session& session, Write write, Then then) {
    ++unfinishedWrites;
    Job job{{}, std::move(write), std::move(then), std::nullopt};
    try {
        job.open = session.db().writingOpener();
    } catch (const AppError& error) {
        job.failure = error;
    }
    if (!QCoreApplication::instance()) {
        handOver(job.then, run(job));
        return;
    }
    Queue& q = queue();
    {
        const std::lock_guard<std::mutex> lock(q.mutex);
        receiverLocked(q);
        q.jobs.push_back(std::move(job));
        if (q.writing)
            return;
        q.writing = true;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    LeftThreads::adopt(std::thread([ended] { writeWhileQueued(ended); }), [ended] { return ended->load(); });
}

void finishAll() {
    if (unfinishedWrites == 0 || !QCoreApplication::instance())
        return;
    QEventLoop loop;
    QEventLoop* const outer = std::exchange(waitingForAll, &loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    waitingForAll = outer;
    // An outer wait ends too once every write is in.
    if (unfinishedWrites == 0 && outer)
        outer->quit();
}

int unfinished() {
    return unfinishedWrites;
}

} // namespace BackgroundWrites
