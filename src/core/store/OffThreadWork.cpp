#include "OffThreadWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace OffThreadWork {

void run(const std::function<void(const Tell& tell)>& work, const std::function<void(int permille)>& progress,
         Input input) {
    int told = -1; // only read and written on the work's thread
    if (!QCoreApplication::instance()) {
        work([&](int permille) {
            if (permille != told && progress)
                progress(told = permille);
        });
        return;
    }
    // The progress is told on this thread, in the order the work told it.
    QObject here;
    const Tell relay = [&here, &progress, &told](int permille) {
        if (permille == told || !progress)
            return;
        told = permille;
        QMetaObject::invokeMethod(
            &here, [&progress, permille] { progress(permille); }, Qt::QueuedConnection);
    };
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work(relay);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Told after the progress it posted, which is handled first.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(input == Input::Handled ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace OffThreadWork
