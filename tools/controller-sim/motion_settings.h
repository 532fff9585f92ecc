#pragma once

#include <array>
#include <mutex>
#include <vector>

#include "arm.h"
#include "motions.h"

namespace zarnsim {

// What the controller keeps about motion besides the motion itself: the
// joint ranges (hardware and user-set), reduced mode, the CAN-bus position
// mode, weaving and speed-regulation parameters. Every member locks.
class MotionSettings {
public:
    static constexpr std::size_t kJointRangeValues = 13;
    static constexpr std::size_t kWeaveValues = 6;
    static constexpr std::size_t kRegulateSpeedValues = 14;

    explicit MotionSettings(bool joint1FullTurn, bool joint6FullTurn);

    // The range moves must stay in: the user range while it is enabled,
    // never beyond the hardware range.
    JointRange jointRange() const;
    // enable, then lower and upper limit of joints 1 to 6; false (nothing
    // stored) unless each lower limit lies below its upper one.
    bool setJointRange(const std::vector<double>& values);
    std::vector<double> jointRangeValues() const;

    void setReducedMode(bool on);
    // Joint and tool speeds capped by the reduced-mode limits of `safety`
    // while reduced mode is on.
    void capSpeeds(const SafetyConfig& safety, JointLimits& joints, double& linearVelocity) const;

    void setCanbusMode(bool on);
    bool canbusMode() const;

    void setWeave(const std::vector<double>& values);
    void setRegulateSpeedConfig(const std::vector<double>& values);
    std::vector<double> regulateSpeedConfig() const;
    void setRegulateSpeedEnabled(bool on);

private:
    mutable std::mutex mutex_;
    JointRange hardware_;
    bool userRangeEnabled_ = false;
    JointRange user_;
    bool reducedMode_ = false;
    bool canbusMode_ = false;
    std::vector<double> weave_;
    std::vector<double> regulateSpeed_;
    bool regulateSpeedEnabled_ = false;
};

}  // namespace zarnsim
