/*
 * Answers the present time from the clock installed through setInstance, or from the system clock
 * while none is installed; currentDateTime asks whichever clock is in force at each call.
 */
#include "Clock.h"

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const SystemClock systemClock;
const Clock* installedClock = nullptr;

} // namespace

const Clock& Clock::instance() {
    return installedClock ? *installedClock : systemClock;
}

void Clock::setInstance(const Clock* clock) {
    installedClock = clock;
}

QDateTime currentDateTime() {
    return Clock::instance().now();
}
