/*
 * Runs the work on a QThread while this thread runs meanwhile and then its event loop, until the
 * work's thread posts its end back here. Exceptions from either side are caught and held, and are
 * rethrown only after the thread is joined, so the locals the thread uses by reference outlive it.
 */
#include "WhileEventsTurn.h"

#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace WhileEventsTurn {

void run(const std::function<void()>& work, const Turn& turn) {
    // Without an application there is no loop to post the end to, so both run in turn here.
    if (!QCoreApplication::instance()) {
        if (turn.meanwhile)
            turn.meanwhile();
        work();
        return;
    }
    std::exception_ptr failure;
    QEventLoop loop;
    // The end, posted by the work's thread as its last step: perhaps handled by the loop
    // of what runs meanwhile, before this loop runs.
    bool ended = false;
    // here lives on this thread, so the posted end runs on it.
    QObject here;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        ThreadHandOver::post(&here, [&] {
            ended = true;
            loop.quit();
        });
    }));
    QTimer ticking;
    if (turn.tick && turn.tickMs > 0) {
        // The timer stops before the join; with no tick, or tickMs not positive, nothing ticks.
        QObject::connect(&ticking, &QTimer::timeout, &loop, turn.tick);
        ticking.start(turn.tickMs);
    }
    worker->start();
    std::exception_ptr meanwhileFailure;
    if (turn.meanwhile) {
        try {
            turn.meanwhile();
        } catch (...) {
            meanwhileFailure = std::current_exception();
        }
    }
    // If meanwhile's own loop already handled the end, ended is set and exec is never entered.
    while (!ended)
        loop.exec(turn.flags);
    ticking.stop();
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
    if (meanwhileFailure)
        std::rethrow_exception(meanwhileFailure);
}

} // namespace WhileEventsTurn
