#ifndef ZARN_LIVENESSWATCH_H
#define ZARN_LIVENESSWATCH_H

#include <algorithm>
#include <chrono>

#include "communication/robotcontrolservices.h"

// The liveness check of one wait. The waiting thread sleeps at most until
// nextLook(), then, without holding its wait's mutex, calls silent(): that asks
// the controller a question when it has said nothing for an interval, and is
// true once nothing at all came for longer than the limit. Silence before the
// wait began does not count: the request that started it was just answered.
class LivenessWatch {
public:
    typedef std::chrono::steady_clock Clock;

    explicit LivenessWatch(RobotControlServices& link)
        : m_link(link), m_settings(link.livenessSettings()), m_start(Clock::now())
    {
    }

    bool active() const { return m_settings.silenceLimit.count() > 0; }

    Clock::time_point nextLook(Clock::time_point deadline = Clock::time_point::max()) const
    {
        return active() ? std::min(deadline, Clock::now() + m_settings.interval) : deadline;
    }

    bool silent()
    {
        if (!active()) return false;
        if (silence() >= m_settings.interval) m_link.probeController();
        return silence() > m_settings.silenceLimit;
    }

    std::chrono::milliseconds silence() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                     std::max(m_start, m_link.lastHeard()));
    }

    // Logs the silent controller and gives 10007.
    int endWait(const char* what) { return m_link.silentControllerEndsWait(what, silence()); }

private:
    RobotControlServices& m_link;
    const RobotControlServices::LivenessSettings m_settings;
    const Clock::time_point m_start;
};

#endif  // ZARN_LIVENESSWATCH_H
