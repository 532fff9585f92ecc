#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "controller_link.h"

namespace zarnview {

enum class JogFrame { Base, Tool, User };

struct JogRequest {
    int mode = 0;            // teach mode: 1-6 joints, 7-12 X Y Z RX RY RZ
    bool positive = true;
    JogFrame frame = JogFrame::Base;
    double speed = 0.25;     // fraction of the global limits, (0, 1]
    // User frame: the three taught postures (origin, a point on x, a point in
    // the xy plane), joint angles in rad.
    std::array<std::array<double, 6>, 3> userPoints{};
};

// Hold-to-run jogging through the library's teach jogging. The arm moves
// only while the jog's page keeps it alive: a jog that has not been kept
// alive for the dead-man time, or whose controller link went down, is
// stopped by a watchdog thread.
class JogControl {
public:
    static constexpr std::chrono::milliseconds kDeadMan{300};

    JogControl(ControllerLink& link, const double tool[3], std::chrono::milliseconds deadMan = kDeadMan);
    ~JogControl();
    JogControl(const JogControl&) = delete;
    JogControl& operator=(const JogControl&) = delete;

    // Starts a jog held by `holder`; the library's code.
    int start(const JogRequest& request, const std::string& holder);
    // False when `holder` has no jog running (ended, or stopped by the watchdog).
    bool keepAlive(const std::string& holder);
    // Stops the jog, whoever holds it; the library's code (0 when none ran).
    int stop(const std::string& why);

    bool active() const;
    // Why the last jog ended ("released", "no keep-alive for 300 ms", ...).
    std::string lastEnd() const;

private:
    void watch();
    int sendStop();

    ControllerLink& link_;
    const std::array<double, 3> tool_;
    const std::chrono::milliseconds deadMan_;
    // The global limits at start: 100 % of the speed setting.
    double jointSpeed_ = 0, lineSpeed_ = 0, angleSpeed_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool active_ = false;
    std::string holder_;
    std::chrono::steady_clock::time_point deadline_{};
    std::string lastEnd_;
    std::mutex sendMutex_;  // one teach start or stop at a time
    std::thread watchdog_;
};

}  // namespace zarnview
