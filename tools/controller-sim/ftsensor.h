#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace zarnsim {

struct Wrench {
    std::array<double, 3> force{};   // N
    std::array<double, 3> torque{};  // N·m
};

struct SensorCalibration {
    Wrench offset;                   // the sensor's zero offset
    double mass = 0;                 // kg
    std::array<double, 3> centroid{};  // m, in the sensor frame
    std::array<double, 2> angle{};     // mounting tilt, rad
};

constexpr int kForceAttributeKinds = 5;  // deviation, maximum, stiffness, damping, mass
constexpr int kForceAttributeValues = 6;

struct ForceControlState {
    bool planEnabled = false;
    std::array<std::array<double, kForceAttributeValues>, kForceAttributeKinds> attributes{};
};

// The force/torque sensor at the flange and the force-control settings. The
// arm stands still, so the sensor sees a fixed load (a 0.5 kg tool plus the
// sensor's own offset) and a little bounded noise; zeroing takes the present
// load as the new zero.
class ForceTorqueSensor {
public:
    static constexpr double kForceNoise = 0.05;    // N, either side
    static constexpr double kTorqueNoise = 0.005;  // N·m, either side
    static constexpr double kGravity = 9.81;

    ForceTorqueSensor();

    Wrench read();
    void calibrateZero();

    void enablePlan(bool on);
    // kind 1..5; false for any other kind.
    bool setAttributes(int kind, const std::array<double, kForceAttributeValues>& values);
    ForceControlState controlState() const;

    // Mass from the mean force, centroid from torque = centroid × force by
    // least squares over the three measurements; false when they carry no
    // load or do not fix the centroid.
    static bool calibrate(const std::array<Wrench, 3>& measured, SensorCalibration& result);

private:
    mutable std::mutex mutex_;
    std::mt19937 random_;
    Wrench load_;
    Wrench zero_;
    ForceControlState control_;
};

}  // namespace zarnsim
