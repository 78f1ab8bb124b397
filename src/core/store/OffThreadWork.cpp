#include "OffThreadWork.h"

#include "ThreadHandOver.h"
#include "WhileEventsTurn.h"

#include <QCoreApplication>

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
    WhileEventsTurn::Turn turn;
    turn.flags = input == Input::Handled ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    turn.meanwhile = meanwhile;
    WhileEventsTurn::run([&] { work(relay); }, turn);
}

} // namespace OffThreadWork
