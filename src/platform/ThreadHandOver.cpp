/*
 * Holds the single mutex that every hand-over shares; as a function-local static it is built once,
 * on first use, even across threads.
 */
#include "ThreadHandOver.h"

namespace ThreadHandOver {

std::mutex& lock() {
    static std::mutex handOvers;
    return handOvers;
}

} // namespace ThreadHandOver
