#include "LoginRecord.h"

#include "AppError.h"
#include "BackgroundWrites.h"
#include "Database.h"
#include "ErrorReport.h"
#include "LoginAccounts.h"
#include "OperationLog.h"
#include "Session.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace LoginRecord {

namespace {

// What a record leaves for the window's thread.
struct Outcome {
    std::optional<qint64> loginCount;
    std::optional<AppError> failure;
};

// The writes in their order, each in its own commit: what came before a failure stays
// written (the log entry before a count that cannot be raised).
void write(Database& db, const Login& login, Outcome& outcome) {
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
}

int unfinishedRecords = 0;
int handedOverRecords = 0;

// On the window's thread: the session is given the count, a failure reported. The user
// stays logged in either way.
void handOver(const Session& session, const Login& login, const Outcome& outcome) {
    if (outcome.loginCount && session.userName() == login.name)
        session.logIn(login.name, login.level, *outcome.loginCount, login.previous);
    if (outcome.failure)
        reportError(session, *outcome.failure,
                    {QStringLiteral("登录界面-登录"), QString(), nullptr, ReportVariant::ReportNotLogged});
    ++handedOverRecords;
    --unfinishedRecords;
}

} // namespace

void start(const Session& session, Login login) {
    ++unfinishedRecords;
    // Written by the writing thread, read by the window's once the write has ended.
    auto outcome = std::make_shared<Outcome>();
    BackgroundWrites::start(
        session, [login, outcome](Database& db) { write(db, login, *outcome); },
        [session, login, outcome](const std::optional<AppError>& failure) {
            if (failure)
                outcome->failure = failure;
            handOver(session, login, *outcome);
        });
}

void finishAll() {
    BackgroundWrites::finishAll();
}

int unfinished() {
    return unfinishedRecords;
}

int handedOver() {
    return handedOverRecords;
}

} // namespace LoginRecord
