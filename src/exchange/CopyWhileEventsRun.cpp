#include "CopyWhileEventsRun.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>

namespace {

// How often the window's thread looks at the copy: the hold ends at most this long after the copy.
constexpr int kLookMilliseconds = 20;

} // namespace

BackupEngine::CopyRunner copyWhileEventsRun(QProgressBar* bar) {
    return [shownOn = QPointer<QProgressBar>(bar)](const BackupEngine::CopyPart& part,
                                                   const std::function<void()>& letGo) {
        std::atomic<qint64> done{0};
        std::atomic<qint64> total{0};
        std::atomic<bool> copied{false};
        std::exception_ptr failure;
        const std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                part(
                    [&](qint64 bytes, qint64 size) {
                        total = size;
                        done = bytes;
                    },
                    [&] { copied = true; });
            } catch (...) {
                failure = std::current_exception();
            }
        }));
        bool heldUntilNow = true;
        const auto look = [&] {
            if (heldUntilNow && copied.load()) {
                heldUntilNow = false;
                letGo();
            }
            if (shownOn && total.load() > 0) {
                shownOn->setRange(0, 1000);
                shownOn->setValue(int(done.load() * 1000 / total.load()));
                shownOn->show();
            }
        };
        QEventLoop loop;
        QTimer looking;
        QObject::connect(&looking, &QTimer::timeout, &loop, look);
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        worker->start();
        looking.start(kLookMilliseconds);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker->wait();
        looking.stop();
        if (heldUntilNow)
            letGo();
        if (shownOn)
            shownOn->hide();
        if (failure)
            std::rethrow_exception(failure);
    };
}
