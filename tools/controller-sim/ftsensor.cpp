/*
 * Simulates a wrist force/torque sensor holding a fixed tool. The constructor computes the static
 * load once, and read() returns that load minus the stored zero plus uniform noise. calibrate()
 * recovers mass and centre of mass from three readings and reads no member state. Force-control
 * settings are only stored. A mutex guards the zero, the noise generator and the control settings.
 */
#include "ftsensor.h"

#include <cmath>

namespace zarnsim {

namespace {

constexpr double kToolMass = 0.5;                                   // kg
constexpr std::array<double, 3> kToolCentroid{0.01, 0.0, 0.05};     // m
constexpr std::array<double, 3> kSensorForceOffset{0.8, -0.3, 0.2};   // N
constexpr std::array<double, 3> kSensorTorqueOffset{0.02, 0.01, -0.03};  // N·m

std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double norm(const std::array<double, 3>& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Solves the 3×3 system m·x = b by Cramer's rule; false when m is singular.
bool solve3(const std::array<std::array<double, 3>, 3>& m, const std::array<double, 3>& b, std::array<double, 3>& x)
{
    auto det = [](const std::array<std::array<double, 3>, 3>& a) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    // A near-zero determinant, as with dependent equations, gives false instead of being divided
    // by.
    if (std::fabs(d) < 1e-9)
        return false;
    for (int c = 0; c < 3; ++c) {
        // By Cramer's rule, x[c] is the determinant with column c replaced by b, divided by
        // det(m).
        auto replaced = m;
        for (int r = 0; r < 3; ++r)
            replaced[r][c] = b[r];
        x[c] = det(replaced) / d;
    }
    return true;
}

}  // namespace

// A fixed seed makes the noise sequence the same on every run.
ForceTorqueSensor::ForceTorqueSensor() : random_(20240611u)
{
    // The arm's fixed pose holds the flange level: gravity along the sensor's −z.
    const std::array<double, 3> weight{0.0, 0.0, -kToolMass * kGravity};
    // The centroid (0.01, 0, 0.05) m under the weight (0, 0, -m·g) gives a moment of (0, 0.01·m·g,
    // 0): only the 1 cm sideways offset twists the flange.
    const std::array<double, 3> moment = cross(kToolCentroid, weight);
    for (int i = 0; i < 3; ++i) {
        load_.force[i] = weight[i] + kSensorForceOffset[i];
        load_.torque[i] = moment[i] + kSensorTorqueOffset[i];
    }
}

Wrench ForceTorqueSensor::read()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::uniform_real_distribution<double> forceNoise(-kForceNoise, kForceNoise);
    std::uniform_real_distribution<double> torqueNoise(-kTorqueNoise, kTorqueNoise);
    Wrench w;
    for (int i = 0; i < 3; ++i) {
        // After calibrateZero, load and zero cancel, and a reading is noise only, within
        // ±kForceNoise and ±kTorqueNoise.
        w.force[i] = load_.force[i] - zero_.force[i] + forceNoise(random_);
        w.torque[i] = load_.torque[i] - zero_.torque[i] + torqueNoise(random_);
    }
    return w;
}

void ForceTorqueSensor::calibrateZero()
{
    std::lock_guard<std::mutex> lock(mutex_);
    zero_ = load_;
}

void ForceTorqueSensor::enablePlan(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    control_.planEnabled = on;
}

bool ForceTorqueSensor::setAttributes(int kind, const std::array<double, kForceAttributeValues>& values)
{
    // Kinds count from 1 and are stored at index kind - 1; an out-of-range kind changes nothing.
    if (kind < 1 || kind > kForceAttributeKinds)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    control_.attributes[static_cast<std::size_t>(kind - 1)] = values;
    return true;
}

ForceControlState ForceTorqueSensor::controlState() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return control_;
}

bool ForceTorqueSensor::calibrate(const std::array<Wrench, 3>& measured, SensorCalibration& result)
{
    double meanForce = 0;
    for (const Wrench& w : measured)
        meanForce += norm(w.force) / 3.0;
    // Readings with almost no force carry no lever information, so a mean under 1e-3 N is refused.
    if (meanForce < 1e-3)
        return false;

    // torque_k = c × F_k = −[F_k]× c: normal equations of the stacked 9×3 system.
    std::array<std::array<double, 3>, 3> normal{};
    std::array<double, 3> rhs{};
    for (const Wrench& w : measured) {
        const auto& f = w.force;
        // a is the negated cross-product matrix of F, so a·c = c × F, the torque a centroid c
        // would produce.
        const std::array<std::array<double, 3>, 3> a{{{0, f[2], -f[1]}, {-f[2], 0, f[0]}, {f[1], -f[0], 0}}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                for (int k = 0; k < 3; ++k)
                    normal[r][c] += a[k][r] * a[k][c];
            }
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                rhs[r] += a[k][r] * w.torque[k];
    }
    SensorCalibration out;
    // If the three forces are parallel, the centroid along their line is undetermined and aᵀa is
    // singular, so this fails.
    if (!solve3(normal, rhs, out.centroid))
        return false;
    // Mass comes from the mean force magnitude alone, treating each reading's force as the tool's
    // weight.
    out.mass = meanForce / kGravity;
    result = out;
    return true;
}

}  // namespace zarnsim
