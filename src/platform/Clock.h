#pragma once

#include <QDateTime>

// The one source of the present time. Tests install a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    static const Clock& instance();
    // Replaces the clock; nullptr restores the system clock. The caller keeps ownership.
    static void setInstance(const Clock* clock);
};

// Convenience for Clock::instance().now().
QDateTime currentDateTime();

// A clock that stands still until it is set or advanced.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment)
        : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }
    void set(const QDateTime& moment) { m_moment = moment; }
    void advanceSeconds(qint64 seconds) { m_moment = m_moment.addSecs(seconds); }

private:
    QDateTime m_moment;
};
