#pragma once

#include "AppError.h"
#include "BackupEngine.h"
#include "Database.h"

#include <QSemaphore>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

// Holds a backup at its copy step until a timer of the window's thread has tried a
// change to the data file: proves the window's events run while the copy does, and
// tells what the connection said to the change while the file was held. `atCopy`
// runs on the copying thread as the copy starts.
class ChangeDuringCopy {
public:
    explicit ChangeDuringCopy(Database& db, std::function<void()> atCopy = {})
        : m_copying(std::make_shared<QSemaphore>())
        , m_released(std::make_shared<QSemaphore>()) {
        BackupEngine::setStepHookForTesting(
            [copying = m_copying, released = m_released, atCopy](BackupEngine::Step step) {
                if (step != BackupEngine::Step::Copy)
                    return;
                if (atCopy)
                    atCopy();
                copying->release();
                released->tryAcquire(1, 30000); // never hangs the test should the window's thread not run
            });
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, &db] {
            if (!m_copying->tryAcquire())
                return;
            m_timer.stop();
            ranDuringCopy = true;
            try {
                db.execute(QStringLiteral("UPDATE publicSet SET BackupTimes = '9'"));
            } catch (const AppError& error) {
                refusal = error.description();
            }
            m_released->release();
        });
        m_timer.start(5);
    }
    ChangeDuringCopy(const ChangeDuringCopy&) = delete;
    ChangeDuringCopy& operator=(const ChangeDuringCopy&) = delete;
    ~ChangeDuringCopy() { finish(); }

    // The hook taken away, and the copy let go should it never have started.
    void finish() {
        BackupEngine::setStepHookForTesting({});
        m_released->release();
    }

    bool ranDuringCopy = false;
    QString refusal;

private:
    std::shared_ptr<QSemaphore> m_copying;
    std::shared_ptr<QSemaphore> m_released;
    QTimer m_timer;
};
