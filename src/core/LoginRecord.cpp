#include "LoginRecord.h"

#include "AppError.h"
#include "Database.h"
#include "ErrorReport.h"
#include "LeftThreads.h"
#include "LoginAccounts.h"
#include "OperationLog.h"
#include "Session.h"
#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace LoginRecord {

namespace {

// What a record leaves for the window's thread.
struct Outcome {
    std::optional<qint64> loginCount;
    std::optional<AppError> failure;
};

// The writes in their order, each in its own commit: what came before a failure stays
// written (the log entry before a count that cannot be raised).
Outcome write(const std::function<void(Database&)>& open, const Login& login) {
    Outcome outcome;
    Database db;
    try {
        open(db);
    } catch (const AppError& error) {
        outcome.failure = error;
        return outcome;
    }
    try {
        writeLogEntry(db, QStringLiteral("登录系统"), LogMessage, login.name, login.when);
    } catch (const AppError&) {
        // The log is best effort, as for every entry.
    }
    try {
        // A plain password from an older data file becomes a hash now.
        outcome.loginCount = LoginAccounts::recordLogin(db, login.name, login.when, login.plainPassword);
    } catch (const AppError& error) {
        outcome.failure = error;
    }
    try {
        LoginAccounts::storeLoginPicture(db, std::max(0, login.pictureIndex));
    } catch (const AppError&) {
        // The picture choice is a convenience: it is simply not stored.
    }
    return outcome;
}

// The records whose outcome the window's thread has not taken yet, and the wait for them.
int unfinishedRecords = 0;
int handedOverRecords = 0;
QEventLoop* waitingForAll = nullptr;

// On the window's thread: the session is given the count, a failure reported. The user
// stays logged in either way.
void handOver(const Session& session, const Login& login, const Outcome& outcome) {
    if (outcome.loginCount && session.userName() == login.name)
        session.logIn(login.name, login.level, *outcome.loginCount, login.previous);
    if (outcome.failure)
        reportError(session, *outcome.failure,
                    {QStringLiteral("登录界面-登录"), QString(), nullptr, ReportVariant::ReportNotLogged});
    ++handedOverRecords;
    if (--unfinishedRecords == 0 && waitingForAll)
        waitingForAll->quit();
}

// The object whose thread takes the outcomes: the application's, while it lives. A
// record still writing as the application goes hands nothing over (its thread is
// joined at the program's end).
struct Receiver {
    std::mutex mutex;
    QObject* object = nullptr;
};

Receiver& receiver() {
    static Receiver* const kept = new Receiver;
    Receiver& it = *kept;
    const std::lock_guard<std::mutex> lock(it.mutex);
    if (!it.object && QCoreApplication::instance()) {
        it.object = new QObject(QCoreApplication::instance());
        QObject::connect(it.object, &QObject::destroyed, [&it] {
            const std::lock_guard<std::mutex> gone(it.mutex);
            it.object = nullptr;
        });
    }
    return it;
}

} // namespace

void start(const Session& session, Login login) {
    ++unfinishedRecords;
    std::function<void(Database&)> open;
    try {
        open = session.db().writingOpener();
    } catch (const AppError& error) {
        handOver(session, login, {std::nullopt, error});
        return;
    }
    Receiver& to = receiver();
    if (!QCoreApplication::instance()) {
        handOver(session, login, write(open, login));
        return;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([&to, open = std::move(open), login, session, ended] {
        const Outcome outcome = write(open, login);
        {
            const std::lock_guard<std::mutex> lock(to.mutex);
            if (to.object)
                ThreadHandOver::post(to.object,
                                     [session, login, outcome] { handOver(session, login, outcome); });
        }
        ended->store(true);
    });
    LeftThreads::adopt(std::move(thread), [ended] { return ended->load(); });
}

void finishAll() {
    if (unfinishedRecords == 0 || !QCoreApplication::instance())
        return;
    QEventLoop loop;
    QEventLoop* const outer = std::exchange(waitingForAll, &loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    waitingForAll = outer;
    // An outer wait ends too once every record is in.
    if (unfinishedRecords == 0 && outer)
        outer->quit();
}

int unfinished() {
    return unfinishedRecords;
}

int handedOver() {
    return handedOverRecords;
}

} // namespace LoginRecord
