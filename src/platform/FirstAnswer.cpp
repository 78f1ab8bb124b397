#include "FirstAnswer.h"

#include "AppError.h"
#include "Database.h"
#include "LeftThreads.h"
#include "TestHold.h"
#include "ThreadHandOver.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The reading connection passes each page once or twice: a small cache, freed with it.
constexpr qint64 kReaderCacheKiB = 16 * 1024;
// How often the waiting thread looks whether the copy's load has ended.
constexpr int kLookForTheLoadMs = 5;

std::atomic<int> questionsWaiting{0};
TestHold databaseHold;

// What the window's thread and the database's thread share while both may answer;
// the database's thread may outlive the question.
struct Race {
    std::mutex mutex;
    QEventLoop* loop = nullptr; // the window's thread waits in it
    bool databaseDone = false;
    std::exception_ptr failure;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

    // Lets the waiting thread look again.
    void wake() {
        const std::lock_guard<std::mutex> lock(mutex);
        if (QEventLoop* const waiting = loop)
            ThreadHandOver::post(waiting, [waiting] { waiting->quit(); });
    }
    bool done() {
        const std::lock_guard<std::mutex> lock(mutex);
        return databaseDone;
    }
};

} // namespace

namespace FirstAnswer {

bool answer(Database& db, const HeldCopy& copy, std::function<void(Database& reader)> fromDatabase,
            const std::function<void()>& beforeWait) {
    if (copy.answer())
        return true;
    if (!copy.loading() || db.inTransaction()) {
        fromDatabase(db);
        return false;
    }

    const auto race = std::make_shared<Race>();
    // Lives longer than the thread's hold on it below.
    QEventLoop loop;
    race->loop = &loop;
    std::thread reading([race, open = db.readingOpener(), busyTimeout = db.busyTimeout(),
                         fromDatabase = std::move(fromDatabase)] {
        try {
            databaseHold.run();
            Database reader;
            reader.setBusyTimeout(busyTimeout);
            open(reader);
            reader.limitPageCache(kReaderCacheKiB);
            reader.stopWhen(race->stop);
            if (!race->stop->load())
                fromDatabase(reader);
        } catch (...) {
            race->failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(race->mutex);
            race->databaseDone = true;
        }
        race->wake();
    });
    // However the wait ends, the database's thread is let go: told to stop, it ends
    // on its own (a lock it waits for may hold it a while) and is joined later.
    struct LetGo {
        std::thread& thread;
        const std::shared_ptr<Race>& race;
        ~LetGo() {
            {
                const std::lock_guard<std::mutex> lock(race->mutex);
                race->loop = nullptr;
            }
            if (race->done()) {
                thread.join();
            } else {
                race->stop->store(true);
                LeftThreads::adopt(std::move(thread), [left = race] { return left->done(); });
            }
        }
    } letGo{reading, race};

    struct Waiting {
        Waiting() { ++questionsWaiting; }
        ~Waiting() { --questionsWaiting; }
    } inWait;
    if (beforeWait)
        beforeWait();
    // The load's thread runs lowered: it only raises a flag, which this thread looks
    // at every few ms. Waking this thread takes locks (the race's, Qt's event queue)
    // that a lowered thread could keep while it waits for a processor.
    const auto copyLoaded = std::make_shared<std::atomic<bool>>(false);
    copy.whenLoaded([copyLoaded] { copyLoaded->store(true); });
    QTimer look;
    look.setInterval(kLookForTheLoadMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop, copyLoaded] {
        if (copyLoaded->exchange(false))
            loop.quit();
    });
    look.start();
    for (;;) {
        if (race->done())
            break;
        if (copy.answer())
            return true;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The database's thread is done: its failure is the answer's.
    if (race->failure)
        std::rethrow_exception(race->failure);
    return false;
}

bool waiting() {
    return questionsWaiting.load() > 0;
}

void setDatabaseHoldForTesting(std::function<void()> hold) {
    databaseHold.set(std::move(hold));
}

} // namespace FirstAnswer
