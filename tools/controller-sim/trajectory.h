#pragma once

#include <memory>
#include <vector>

#include "arm_kinematics.h"

namespace zarnsim {

// Trapezoidal time scaling of a path parameter that runs from 0 to 1: it
// accelerates at most `amax`, cruises at most at `vmax` and decelerates to
// rest, so that the path starts and ends at rest.
class TimeScaling {
public:
    TimeScaling(double vmax, double amax);
    double duration() const { return 2.0 * tAcc_ + tFlat_; }
    double position(double t) const;  // in [0, 1]
    double rate(double t) const;      // parameter per second
    double acceleration() const { return acc_; }

private:
    double acc_ = 0;
    double peak_ = 0;
    double tAcc_ = 0;
    double tFlat_ = 0;
};

// A time-parameterised motion of the joints from rest to rest.
class Trajectory {
public:
    explicit Trajectory(TimeScaling scaling) : scaling_(scaling) {}
    virtual ~Trajectory() = default;
    double duration() const { return scaling_.duration(); }
    // Seconds to come to rest from time t at the path's own acceleration.
    double timeToRest(double t) const;
    // Joints at time t in [0, duration]; `seed` is the previous output.
    // False when the pose there cannot be reached.
    virtual bool jointsAt(double t, const Joints& seed, Joints& out) const = 0;
    // The joints at the end, exactly.
    virtual const Joints& finalJoints() const = 0;

protected:
    double parameterAt(double t) const { return scaling_.position(t); }

private:
    TimeScaling scaling_;
};

// Joint vectors along the path, linearly interpolated; the parameter of each
// sample is its share of the time the path needs at full speed.
struct JointSamples {
    std::vector<Joints> points;
    std::vector<double> knots;  // 0 ... 1
};

// Flange or tool frames along a Cartesian path, the same way.
struct FrameSamples {
    std::vector<KDL::Frame> frames;
    std::vector<double> knots;
};

struct JointLimits {
    Joints velocity;      // rad/s
    Joints acceleration;  // rad/s^2
};

struct CartesianLimits {
    double linearVelocity;       // m/s
    double angularVelocity;      // rad/s
    double linearAcceleration;   // m/s^2
    double angularAcceleration;  // rad/s^2
};

// Through the joint vectors in order (all joints arriving together).
std::unique_ptr<Trajectory> makeJointTrajectory(const std::vector<Joints>& points, const JointLimits& limits);

// Through the tool frames in order; `tool` is the tool in the flange frame.
// The joints follow by inverse kinematics from `start`; `finalJoints` are
// the joints at the last frame.
std::unique_ptr<Trajectory> makeCartesianTrajectory(const std::vector<KDL::Frame>& toolFrames, const KDL::Frame& tool,
                                                    const CartesianLimits& limits, const DhLengths& dh,
                                                    const Joints& finalJoints);

// Dense samples of curves through given points.
std::vector<Joints> catmullRom(const std::vector<Joints>& points, int perSegment);
std::vector<KDL::Frame> catmullRom(const std::vector<KDL::Frame>& frames, int perSegment);
// Arc from a through b to c (`turns` > 0: that many full circles from a
// through b and c back to a, the orientation held at a's). False when the
// three points do not span a circle.
bool circleThrough(const KDL::Frame& a, const KDL::Frame& b, const KDL::Frame& c, int turns,
                   std::vector<KDL::Frame>& out);

// Frames in between: position linearly, orientation along the shortest turn.
KDL::Frame interpolate(const KDL::Frame& a, const KDL::Frame& b, double s);

}  // namespace zarnsim
