#pragma once

#include <functional>

class Database;

// Answers a question of the window's thread while a copy held in memory may still
// be loading, so that the first answer after login is never slower than the
// database's own: from the copy when it can answer; else from the database, on a
// thread and a reading connection of their own, while the window's thread goes on
// handling its events (painting and timers, no user input), and from the copy after
// all should its load end first.
namespace FirstAnswer {

// What the copy in memory offers.
struct HeldCopy {
    // Takes the copy's answer and returns true, or returns false while the copy
    // cannot answer. Called on the window's thread.
    std::function<bool()> answer;
    // Whether a load of the copy is under way.
    std::function<bool()> loading;
    // Calls its argument once the load under way is over, on any thread, or at
    // once when none is. Called on the window's thread.
    std::function<void(std::function<void()>)> whenLoaded;
};

// Returns true when the copy answered, false when `fromDatabase` did. While the
// copy loads, `fromDatabase` is handed a reading connection on `db`'s file that
// sees what is committed, on a thread of its own, and `beforeWait` is called
// before the window's thread lets events through; should the copy answer first,
// that thread is told to stop and its answer is dropped, so `fromDatabase` must
// own what it writes to (a shared pointer, say); the thread is left to end on its
// own and joined later (LeftThreads). When no load is under way, or
// `db` is inside a transaction (whose rows another connection would not see),
// `fromDatabase` reads through `db` itself, here. What `fromDatabase` throws is
// thrown here.
bool answer(Database& db, const HeldCopy& copy, std::function<void(Database& reader)> fromDatabase,
            const std::function<void()>& beforeWait = {});

// Whether a question is waiting for its answer now: work of the window's thread
// that the user did not ask for holds off meanwhile, leaving the processors to it.
bool waiting();

// Lets tests hold the database's thread before it reads, so that they can see the
// copy answer first or the window's thread handle events meanwhile; empty for none.
void setDatabaseHoldForTesting(std::function<void()> hold);

} // namespace FirstAnswer
