#include "BackgroundPriority.h"
#include "Database.h"
#include "LoadProgress.h"

#include <QtTest>
#include <thread>

// Work nobody asked for runs below the threads that answer the user, and so does
// every thread it starts to read with.
class tst_BackgroundPriority : public QObject {
    Q_OBJECT

private slots:
    void loweredThreadsReadRangesLowered() {
        QVERIFY(!BackgroundPriority::isLowered());
        std::optional<std::vector<bool>> partsLowered;
        bool loaderLowered = false;
        std::thread loader([&] {
            BackgroundPriority::lowerThisThread();
            loaderLowered = BackgroundPriority::isLowered();
            Database unused;
            partsLowered = readRangesAtOnce<bool>(
                unused, [](Database&) {}, 1, 400, 4,
                [](Database&, qint64, qint64) {
                    return std::optional<bool>(BackgroundPriority::isLowered());
                });
        });
        loader.join();
        QVERIFY(loaderLowered);
        QVERIFY(partsLowered);
        QCOMPARE(*partsLowered, std::vector<bool>(4, true));
        // The thread that started the loader keeps its own priority.
        QVERIFY(!BackgroundPriority::isLowered());
    }

    void leavesACoreToTheUser() {
        const int cores = int(std::thread::hardware_concurrency());
        QVERIFY(BackgroundPriority::mostThreads() >= 1);
        if (cores > 1)
            QVERIFY(BackgroundPriority::mostThreads() < cores);
        QVERIFY(loadingConnections(1000000, 100) <= BackgroundPriority::mostThreads());
    }
};

QTEST_GUILESS_MAIN(tst_BackgroundPriority)
#include "tst_backgroundpriority.moc"
