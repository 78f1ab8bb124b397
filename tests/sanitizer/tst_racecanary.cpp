#include <QtTest>
#include <atomic>
#include <thread>

// A data race left in on purpose, built only for the ThreadSanitizer run
// (TENVORA_RACE_CANARY): tools/suite-under-tsan.sh fails unless the sanitizer
// reports it. Its reading side runs in a test slot, under QtTest's and Qt's own
// frames, where the races of the program's tests run too: a suppression that
// names any stack with a Qt frame on it would hide it.
class tst_RaceCanary : public QObject {
    Q_OBJECT

private slots:
    void plainIntWrittenByAThreadAndReadByTheSlot() {
        int plain = 0;
        // Relaxed: it tells the slot that the write is done without ordering the two.
        std::atomic<bool> written{false};
        std::thread writer([&] {
            plain = 42;
            written.store(true, std::memory_order_relaxed);
        });
        while (!written.load(std::memory_order_relaxed))
            std::this_thread::yield();
        const int seen = plain;
        writer.join();
        QCOMPARE(seen, 42);
    }
};

QTEST_GUILESS_MAIN(tst_RaceCanary)
#include "tst_racecanary.moc"
