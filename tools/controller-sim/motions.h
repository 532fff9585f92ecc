#pragma once

#include <memory>

#include "arm_kinematics.h"
#include "trajectory.h"

namespace zarnsim {

// Joint ranges the controller enforces: per joint a lower and an upper limit.
struct JointRange {
    Joints lower;
    Joints upper;
    bool contains(const Joints& q) const;
};

// One running motion of the arm, advanced by the motion model's clock.
class Motion {
public:
    enum class Step { Running, Arrived, Halted };
    virtual ~Motion() = default;
    // Advances by dt seconds and writes the joints reached. Arrived: at the
    // target (reported with event 22); Halted: ended early where it stands.
    virtual Step advance(double dt, Joints& joints) = 0;
    // Seconds needed to come to rest from here at the motion's own
    // acceleration (the ramp of a pause or slow stop).
    virtual double timeToRest() const = 0;
};

// Follows a planned trajectory.
class PathMotion : public Motion {
public:
    explicit PathMotion(std::unique_ptr<Trajectory> trajectory) : trajectory_(std::move(trajectory)) {}
    Step advance(double dt, Joints& joints) override;
    double timeToRest() const override { return trajectory_->timeToRest(time_); }

private:
    std::unique_ptr<Trajectory> trajectory_;
    double time_ = 0;
};

// Drives each joint towards a target that may change while it runs, within
// per-joint velocity and acceleration limits (follow mode).
class FollowMotion : public Motion {
public:
    FollowMotion(const Joints& target, const JointLimits& limits, const Joints& velocity);
    void retarget(const Joints& target, const JointLimits& limits);
    Step advance(double dt, Joints& joints) override;
    double timeToRest() const override;
    const Joints& velocity() const { return velocity_; }

private:
    Joints target_;
    JointLimits limits_;
    Joints velocity_;
};

// Jogs one joint, or the tool along or about one axis of a frame, until told
// to stop; it stops by itself at a joint limit or where the pose cannot be reached.
struct JogAxis {
    bool joint = true;
    int index = 0;           // joint 0-5, or Cartesian axis 0-5 (x, y, z, rotation about x, y, z)
    double direction = 1.0;  // +1 or -1
    double speed = 0;        // rad/s or m/s
    double acceleration = 0;
    bool toolFrame = false;          // Cartesian: axes of the tool itself
    KDL::Rotation frame;             // Cartesian: axes in the base frame otherwise
    KDL::Frame tool;                 // tool in the flange frame
};

class JogMotion : public Motion {
public:
    JogMotion(const JogAxis& axis, const JointRange& range, const DhLengths& dh);
    void requestStop() { stopping_ = true; }
    Step advance(double dt, Joints& joints) override;
    double timeToRest() const override;

private:
    bool stepCartesian(double distance, Joints& joints);

    JogAxis axis_;
    JointRange range_;
    ArmKinematics kinematics_;
    double speed_ = 0;
    bool stopping_ = false;
};

}  // namespace zarnsim
