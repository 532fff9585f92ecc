// Progress of a running move for the progress line: the fraction of the
// joint-space distance covered, taken from the joint-angle pushes.
#ifndef ZARNCTL_MOVEPROGRESS_H
#define ZARNCTL_MOVEPROGRESS_H

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "context.h"

namespace zarnctl {

using Joints = std::array<double, 6>;

class JointProgress {
public:
    // Switches the joint-angle push on only when the line will be shown.
    JointProgress(Context& ctx, const Joints& start, const Joints& target);
    ~JointProgress();
    JointProgress(const JointProgress&) = delete;
    JointProgress& operator=(const JointProgress&) = delete;

    // "move joint  [#########.......] 52%"
    std::string line(const std::string& step);

private:
    static void onWaypoint(const zarn_robot_namespace::wayPoint_S* waypoint, void* self);
    double fraction();

    Context& ctx_;
    bool active_;
    Joints start_;
    Joints target_;
    std::mutex mutex_;
    Joints latest_;
};

// Whether the running move stands paused, from the controller's pause-done and
// continue-done events, whoever sent the pause (another zarnctl, a pendant).
class PauseWatch {
public:
    explicit PauseWatch(Context& ctx);
    ~PauseWatch();
    PauseWatch(const PauseWatch&) = delete;
    PauseWatch& operator=(const PauseWatch&) = delete;

    bool paused() const { return paused_.load(); }

private:
    static void onEvent(const zarn_robot_namespace::RobotEventInfo* event, void* self);

    Context& ctx_;
    std::atomic<bool> paused_{false};
};

// The arm's joint angles now, read from the controller.
Joints currentJoints(Context& ctx);

// "[#####.....]" of a fraction 0..1.
std::string progressBar(double fraction);

}  // namespace zarnctl

#endif  // ZARNCTL_MOVEPROGRESS_H
