/*
 * Holds motion settings shared between threads, and every accessor takes the one mutex. The
 * constructor fixes the hardware joint limits, widening joint 1 or 6 to almost a full turn each
 * way when asked, and starts the user range equal to them. jointRange intersects the two ranges
 * while the user range is enabled. Planners pass their limits through capSpeeds, which lowers them
 * only in reduced mode.
 */
#include "motion_settings.h"

#include <algorithm>

namespace zarnsim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Each joint turns 175 degrees either way; a full-turn joint 360 minus a margin.
constexpr double kJointLimit = 3.05;
constexpr double kFullTurnLimit = 2 * kPi - 0.05;

}  // namespace

MotionSettings::MotionSettings(bool joint1FullTurn, bool joint6FullTurn)
    : regulateSpeed_(kRegulateSpeedValues, 0.0)
{
    // A full-turn joint gets ±(2π − 0.05) ≈ ±6.23 rad; every other joint gets ±3.05 rad.
    for (int i = 0; i < 6; ++i) {
        const bool fullTurn = (i == 0 && joint1FullTurn) || (i == 5 && joint6FullTurn);
        hardware_.lower[i] = fullTurn ? -kFullTurnLimit : -kJointLimit;
        hardware_.upper[i] = fullTurn ? kFullTurnLimit : kJointLimit;
    }
    user_ = hardware_;
}

JointRange MotionSettings::jointRange() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // For each joint the tighter bound wins, so a user range never widens the hardware range.
    if (!userRangeEnabled_) return hardware_;
    JointRange range;
    for (int i = 0; i < 6; ++i) {
        range.lower[i] = std::max(hardware_.lower[i], user_.lower[i]);
        range.upper[i] = std::min(hardware_.upper[i], user_.upper[i]);
    }
    return range;
}

bool MotionSettings::setJointRange(const std::vector<double>& values)
{
    // values[0] enables the range when positive. values[1] and values[2] bound joint 1, and so on
    // up to values[11] and values[12] for joint 6. Validation happens before locking, and a NaN
    // limit fails the comparison, so nothing is stored.
    if (values.size() != kJointRangeValues) return false;
    JointRange range;
    for (int i = 0; i < 6; ++i) {
        range.lower[i] = values[2 * i + 1];
        range.upper[i] = values[2 * i + 2];
        if (!(range.lower[i] < range.upper[i])) return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    userRangeEnabled_ = values[0] > 0;
    user_ = range;
    return true;
}

std::vector<double> MotionSettings::jointRangeValues() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<double> values{userRangeEnabled_ ? 1.0 : 0.0};
    // Returns the stored user range even while it is disabled, so the 13 values round-trip through
    // setJointRange.
    for (int i = 0; i < 6; ++i) values.insert(values.end(), {user_.lower[i], user_.upper[i]});
    return values;
}

void MotionSettings::setReducedMode(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    reducedMode_ = on;
}

// The safety configuration gives joint speeds in degrees/s and the tool
// speed in mm/s.
void MotionSettings::capSpeeds(const SafetyConfig& safety, JointLimits& joints, double& linearVelocity) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing changes outside reduced mode, and each limit can only decrease. For example, 90
    // degrees/s becomes 1.571 rad/s and 250 mm/s becomes 0.25 m/s.
    if (!reducedMode_) return;
    for (int i = 0; i < 6; ++i)
        joints.velocity[i] = std::min(joints.velocity[i], safety.reducedJointSpeed[i] * kPi / 180.0);
    linearVelocity = std::min(linearVelocity, safety.reducedTcpSpeed / 1000.0);
}

void MotionSettings::setCanbusMode(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    canbusMode_ = on;
}

bool MotionSettings::canbusMode() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return canbusMode_;
}

void MotionSettings::setWeave(const std::vector<double>& values)
{
    std::lock_guard<std::mutex> lock(mutex_);
    weave_ = values;
}

void MotionSettings::setRegulateSpeedConfig(const std::vector<double>& values)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the 14 zeros set by the constructor, whatever length is given.
    regulateSpeed_ = values;
}

std::vector<double> MotionSettings::regulateSpeedConfig() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return regulateSpeed_;
}

void MotionSettings::setRegulateSpeedEnabled(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    regulateSpeedEnabled_ = on;
}

}  // namespace zarnsim
