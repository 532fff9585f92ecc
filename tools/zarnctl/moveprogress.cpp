/*
 * Reports a running move's progress and its pause state from controller pushes. JointProgress and
 * PauseWatch each register a static callback in the constructor, with this as the user pointer,
 * and unregister it in the destructor. For that reason they are non-copyable and must not outlive
 * ctx. The callbacks write latest_ under a mutex, or paused_ as an atomic, while the command's
 * thread reads them through line and paused.
 */
#include "moveprogress.h"

#include <algorithm>
#include <cmath>

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

double distance(const Joints& a, const Joints& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < 6; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

}  // namespace

Joints currentJoints(Context& ctx)
{
    zr::JointParam joints{};
    ctx.check(ctx.robot().robotServiceGetJointAngleInfo(joints), "read joint angles");
    Joints q{};
    for (std::size_t i = 0; i < 6; ++i) q[i] = joints.jointPos[i];
    return q;
}

std::string progressBar(double fraction)
{
    const int width = 24;
    // Clamps to 0..1, then rounds to whole cells: 0.52 gives 12.48, so 12 '#' and 12 '.'.
    const int filled = static_cast<int>(std::lround(std::min(1.0, std::max(0.0, fraction)) * width));
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + "]";
}

JointProgress::JointProgress(Context& ctx, const Joints& start, const Joints& target)
    : ctx_(ctx), active_(ctx.out().terminal() && !ctx.out().json()), start_(start), target_(target), latest_(start)
{
    if (active_) ctx_.robot().robotServiceRegisterRealTimeRoadPointCallback(&JointProgress::onWaypoint, this);
}

JointProgress::~JointProgress()
{
    if (active_) ctx_.robot().robotServiceRegisterRealTimeRoadPointCallback(nullptr, nullptr);
}

void JointProgress::onWaypoint(const zr::wayPoint_S* waypoint, void* self)
{
    auto* progress = static_cast<JointProgress*>(self);
    std::lock_guard<std::mutex> lock(progress->mutex_);
    for (std::size_t i = 0; i < 6; ++i) progress->latest_[i] = waypoint->jointpos[i];
}

double JointProgress::fraction()
{
    Joints now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now = latest_;
    }
    const double total = distance(start_, target_);
    // A move whose target equals its start counts as finished, which avoids dividing by zero.
    if (total < 1e-9) return 1.0;
    // Gives the share of the straight joint-space distance already covered: with start 0, target
    // Q1 = 2 and now Q1 = 1.5, the result is 1 - 0.5/2 = 0.75; a path that strays farther away
    // than the start is clamped to 0.
    return std::min(1.0, std::max(0.0, 1.0 - distance(now, target_) / total));
}

std::string JointProgress::line(const std::string& step)
{
    const double f = fraction();
    return step + "  " + progressBar(f) + " " + std::to_string(std::lround(f * 100)) + "%";
}

PauseWatch::PauseWatch(Context& ctx) : ctx_(ctx)
{
    ctx_.robot().robotServiceRegisterRobotEventInfoCallback(&PauseWatch::onEvent, this);
}

PauseWatch::~PauseWatch() { ctx_.robot().robotServiceRegisterRobotEventInfoCallback(nullptr, nullptr); }

void PauseWatch::onEvent(const zr::RobotEventInfo* event, void* self)
{
    auto* watch = static_cast<PauseWatch*>(self);
    if (event->eventType == zr::RobotEvent_pauseDone) watch->paused_ = true;
    if (event->eventType == zr::RobotEvent_continueDone) watch->paused_ = false;
}

}  // namespace zarnctl
