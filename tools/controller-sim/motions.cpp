/*
 * Steps the three kinds of motion one tick at a time. Each advance moves the joints in place and
 * reports Running, Arrived or Halted. PathMotion replays a precomputed trajectory against a clock,
 * and FollowMotion chases a target that retarget may replace mid-motion. JogMotion drives one
 * joint or tool axis at a ramped speed until it is stopped or blocked. JointRange::contains is the
 * range test shared with the planner, and approach ramps speeds within an acceleration.
 */
#include "motions.h"

#include <algorithm>
#include <cmath>

namespace zarnsim {

namespace {

constexpr double kArrived = 1e-9;

// Next speed towards `wanted` within `acceleration` over dt.
double approach(double speed, double wanted, double acceleration, double dt)
{
    // For speed 0, wanted 1, acceleration 2 and dt 0.1, the change is 0.2 and the result is 0.2.
    const double change = acceleration * dt;
    return speed + std::clamp(wanted - speed, -change, change);
}

}  // namespace

bool JointRange::contains(const Joints& q) const
{
    // Bounds are inclusive, and a NaN joint fails because both comparisons are false.
    for (int i = 0; i < 6; ++i)
        if (!(q[i] >= lower[i] && q[i] <= upper[i])) return false;
    return true;
}

/* ---------- path ---------- */

Motion::Step PathMotion::advance(double dt, Joints& joints)
{
    // Time is clamped to the duration, so the last tick lands exactly on the end and reports
    // Arrived.
    time_ = std::min(time_ + dt, trajectory_->duration());
    Joints next;
    // On failure the joints keep the previous tick's values and the motion halts.
    if (!trajectory_->jointsAt(time_, joints, next)) return Step::Halted;
    joints = next;
    return time_ >= trajectory_->duration() ? Step::Arrived : Step::Running;
}

/* ---------- follow ---------- */

FollowMotion::FollowMotion(const Joints& target, const JointLimits& limits, const Joints& velocity)
    : target_(target), limits_(limits), velocity_(velocity)
{
}

void FollowMotion::retarget(const Joints& target, const JointLimits& limits)
{
    target_ = target;
    limits_ = limits;
}

// Each joint runs at the speed from which it can still stop at the target.
Motion::Step FollowMotion::advance(double dt, Joints& joints)
{
    bool arrived = true;
    for (int i = 0; i < 6; ++i) {
        const double left = target_[i] - joints[i];
        const double a = limits_.acceleration[i];
        // The highest speed that can still stop within the remaining distance at this
        // acceleration. For example, 0.5 rad left at 2 rad/s² gives sqrt(2) ≈ 1.41 rad/s.
        const double brake = std::sqrt(2.0 * a * std::abs(left));
        const double wanted = std::copysign(std::min(limits_.velocity[i], brake), left);
        velocity_[i] = approach(velocity_[i], wanted, a, dt);
        double next = joints[i] + velocity_[i] * dt;
        // Never overshoot: a step that passes the target ends on it.
        if ((left >= 0 && next >= target_[i]) || (left <= 0 && next <= target_[i])) {
            // Snaps onto the target only when the speed could be removed within about two ticks. A
            // faster joint keeps its stepped position and reverses on the next tick, because the
            // sign of left flips.
            if (std::abs(velocity_[i]) <= 2.0 * a * dt + kArrived) {
                next = target_[i];
                velocity_[i] = 0;
            }
        }
        joints[i] = next;
        // Arrival needs every joint on its target and at rest.
        arrived = arrived && std::abs(target_[i] - next) <= kArrived && velocity_[i] == 0;
    }
    return arrived ? Step::Arrived : Step::Running;
}

double FollowMotion::timeToRest() const
{
    double t = 0;
    // The longest time any joint needs to brake to rest.
    for (int i = 0; i < 6; ++i) t = std::max(t, std::abs(velocity_[i]) / limits_.acceleration[i]);
    return t;
}

/* ---------- jog ---------- */

JogMotion::JogMotion(const JogAxis& axis, const JointRange& range, const DhLengths& dh)
    : axis_(axis), range_(range), kinematics_(dh)
{
}

double JogMotion::timeToRest() const
{
    // Zero acceleration reports zero instead of dividing.
    return axis_.acceleration > 0 ? std::abs(speed_) / axis_.acceleration : 0.0;
}

Motion::Step JogMotion::advance(double dt, Joints& joints)
{
    // Ramps towards the jog speed, or towards zero once stopping_ is set. Reaching zero while
    // stopping halts the motion.
    speed_ = approach(speed_, stopping_ ? 0.0 : axis_.speed, axis_.acceleration, dt);
    if (stopping_ && speed_ <= 0) return Step::Halted;
    const double distance = axis_.direction * speed_ * dt;
    if (axis_.joint) {
        Joints next = joints;
        next[axis_.index] += distance;
        // A joint step that would leave the range halts without moving.
        if (!range_.contains(next)) return Step::Halted;
        joints = next;
        return Step::Running;
    }
    return stepCartesian(distance, joints) ? Step::Running : Step::Halted;
}

bool JogMotion::stepCartesian(double distance, Joints& joints)
{
    const KDL::Frame tcp = kinematics_.flange(joints) * axis_.tool;
    KDL::Vector unit(0, 0, 0);
    // Indices 0 to 2 and 3 to 5 share the unit x, y, z vectors through % 3.
    unit(axis_.index % 3) = 1.0;
    KDL::Frame moved = tcp;
    if (axis_.index < 3) {
        // Translates along the tool's own axis, or along axis_.frame, which is the identity for
        // the base frame and the user rotation otherwise.
        moved.p = tcp.p + (axis_.toolFrame ? tcp.M * unit : axis_.frame * unit) * distance;
    } else if (axis_.toolFrame) {
        // Right-multiplying turns about the tool's own axis. Only M changes, so the tool point
        // stays where it is.
        moved.M = tcp.M * KDL::Rotation::Rot2(unit, distance);
    } else {
        // Left-multiplying turns about a fixed axis of the base or user frame.
        moved.M = KDL::Rotation::Rot2(axis_.frame * unit, distance) * tcp.M;  // about the tool point
    }
    Joints next;
    // The tool transform is removed to get the flange target, and the current joints seed the
    // solution so it stays in the same configuration.
    if (!kinematics_.solve(moved * axis_.tool.Inverse(), joints, next) || !range_.contains(next)) return false;
    for (int i = 0; i < 6; ++i)
        if (std::abs(next[i] - joints[i]) > 0.1) return false;  // a flip through a singularity
    joints = next;
    return true;
}

}  // namespace zarnsim
