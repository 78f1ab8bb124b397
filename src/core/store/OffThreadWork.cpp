#include "OffThreadWork.h"

#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace OffThreadWork {

void run(const std::function<void(const Tell& tell)>& work, const std::function<void(int permille)>& progress,
         Input input, const std::function<void()>& meanwhile) {
    int told = -1; // only read and written on the work's thread
    if (!QCoreApplication::instance()) {
        if (meanwhile)
            meanwhile();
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
        ThreadHandOver::post(&here, [&progress, permille] { progress(permille); });
    };
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work(relay);
        } catch (...) {
            failure = std::current_exception();
        }
        ThreadHandOver::handOver();
    }));
    QEventLoop loop;
    // Told after the progress it posted, which is handled first; perhaps already by the loop
    // of what runs meanwhile, before this loop runs.
    bool ended = false;
    QObject::connect(
        worker.get(), &QThread::finished, &loop,
        [&] {
            ended = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    worker->start();
    std::exception_ptr meanwhileFailure;
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            meanwhileFailure = std::current_exception();
        }
    }
    if (!ended)
        loop.exec(input == Input::Handled ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    ThreadHandOver::takeOver();
    if (failure)
        std::rethrow_exception(failure);
    if (meanwhileFailure)
        std::rethrow_exception(meanwhileFailure);
}

} // namespace OffThreadWork
