/*
 * Builds the excitation path as a closed spline through the start pose and two mirrored swings. It
 * reports either fixed friction and inertia tables or the start-up tool settings as the identified
 * integers. A mutex guards the last stored result.
 */
#include "dyn_identification.h"

#include <cmath>

#include "trajectory.h"

namespace zarnsim {

namespace {

constexpr double kSwing = 0.05;  // rad
constexpr int kSamplesPerSegment = 16;

const int kCoulomb[kJointCount] = {9200, 9800, 6100, 2300, 2100, 1900};
const int kViscous[kJointCount] = {1450, 1520, 980, 310, 290, 260};
const int kRotorInertia[kJointCount] = {8100, 8100, 4300, 1100, 1100, 1100};

int millis(double value) { return static_cast<int>(std::lround(value * 1000.0)); }

}  // namespace

bool DynIdentification::excitation(const Joints& start, const JointRange& range, std::vector<Joints>& points)
{
    Joints out = start, back = start;
    for (int i = 0; i < kJointCount; ++i) {
        // Joints 1, 3 and 5 swing +0.05 rad out and -0.05 rad back; joints 2, 4 and 6 do the
        // opposite, so neighbouring joints move against each other.
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        out[i] += sign * kSwing;
        back[i] -= sign * kSwing;
    }
    // The path ends where it began, so the arm stands at its start pose once the run finishes.
    points = catmullRom({start, out, back, start}, kSamplesPerSegment);
    for (const Joints& q : points)
        if (!range.contains(q)) return false;
    return true;
}

std::vector<int> DynIdentification::identify(int type, const ArmState& arm)
{
    std::vector<int> values;
    // Any type other than kTool yields the robot table.
    if (type == kTool) {
        const TcpHalf& tool = arm.settings.tcpAuto;
        // Metres and kilograms scale to mm and g; for example, a payload of 1.2345 kg rounds to
        // 1235 g.
        return {millis(tool.payload), millis(tool.x), millis(tool.y), millis(tool.z)};
    }
    // Three values per joint, joint 1 first: 18 integers in all.
    for (int i = 0; i < kJointCount; ++i) values.insert(values.end(), {kCoulomb[i], kViscous[i], kRotorInertia[i]});
    return values;
}

void DynIdentification::store(const std::vector<int>& results)
{
    std::lock_guard<std::mutex> lock(mutex_);
    results_ = results;
    available_ = true;
}

bool DynIdentification::results(std::vector<int>& out) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!available_) return false;
    out = results_;
    return true;
}

}  // namespace zarnsim
