#include "HeapTrim.h"

#include <QtTest>
#include <mutex>
#include <thread>
#include <vector>

// What an action held is freed on the trimming thread, not on the thread that hands it
// over (the window's), and only once its last owner let go.
class tst_HeapTrim : public QObject {
    Q_OBJECT

private slots:
    void heldIsFreedOnTheTrimmingThread() {
        std::mutex mutex;
        std::vector<std::thread::id> freedOn;
        struct Held {
            Held(std::mutex& guard, std::vector<std::thread::id>& threads)
                : m_guard(guard)
                , m_threads(threads) {}
            ~Held() {
                const std::lock_guard lock(m_guard);
                m_threads.push_back(std::this_thread::get_id());
            }
            std::mutex& m_guard;
            std::vector<std::thread::id>& m_threads;
        };
        const auto freedHere = [&] {
            const std::lock_guard lock(mutex);
            return std::count(freedOn.cbegin(), freedOn.cend(), std::this_thread::get_id());
        };

        // Several at once, each freed before the wait ends.
        for (int i = 0; i < 3; ++i)
            HeapTrim::freeThenTrim(std::make_shared<Held>(mutex, freedOn));
        HeapTrim::waitUntilDone();
        QCOMPARE(freedOn.size(), size_t(3));
        QCOMPARE(freedHere(), 0);

        // Another owner keeps it: the last one to let go frees it.
        auto kept = std::make_shared<Held>(mutex, freedOn);
        HeapTrim::freeThenTrim(kept);
        HeapTrim::waitUntilDone();
        QCOMPARE(freedOn.size(), size_t(3));
        kept.reset();
        QCOMPARE(freedOn.size(), size_t(4));
        QCOMPARE(freedHere(), 1);
    }

    // A trim waits for a quiet spell; whoever waits for it still sees it run.
    void aTrimAskedForHasRunOnceWaitedFor() {
        const int before = HeapTrim::trimsDone();
        HeapTrim::soon();
        HeapTrim::soon();
        HeapTrim::waitUntilDone();
        QVERIFY(HeapTrim::trimsDone() > before);

        const int after = HeapTrim::trimsDone();
        HeapTrim::freeThenTrim(std::make_shared<int>(1));
        HeapTrim::waitUntilDone();
        QVERIFY(HeapTrim::trimsDone() > after);

        // Not even a load under way holds it back from a wait.
        const HeapTrim::Deferral loading;
        const int deferred = HeapTrim::trimsDone();
        HeapTrim::soon();
        HeapTrim::waitUntilDone();
        QVERIFY(HeapTrim::trimsDone() > deferred);
    }
};

QTEST_GUILESS_MAIN(tst_HeapTrim)
#include "tst_heaptrim.moc"
