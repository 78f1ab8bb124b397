#include "CopyWhileEventsRun.h"

#include "WhileEventsTurn.h"

#include <QPointer>
#include <QProgressBar>
#include <atomic>
#include <exception>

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
        std::exception_ptr failure;
        try {
            WhileEventsTurn::run(
                [&] {
                    part(
                        [&](qint64 bytes, qint64 size) {
                            total = size;
                            done = bytes;
                        },
                        [&] { copied = true; });
                },
                {QEventLoop::ExcludeUserInputEvents, kLookMilliseconds, look, {}});
        } catch (...) {
            failure = std::current_exception();
        }
        if (heldUntilNow)
            letGo();
        if (shownOn)
            shownOn->hide();
        if (failure)
            std::rethrow_exception(failure);
    };
}
