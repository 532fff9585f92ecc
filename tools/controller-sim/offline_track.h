#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "arm_kinematics.h"

namespace zarnsim {

// Offline motions run at the joint limits of the default move profile
// (25 degrees per second and per second squared): their start requests
// carry no profile.
constexpr double kOfflineJointLimit = 0.4363323129985824;

// The offline track the controller keeps: joint points appended in order
// (command 71) until cleared (72), run on request (73). Memory stays bounded.
class OfflineTrackStore {
public:
    static constexpr std::size_t kMaxPoints = 1000000;

    // False, and nothing stored, when the track would exceed kMaxPoints.
    bool append(const std::vector<Joints>& points);
    void clear();
    std::vector<Joints> points() const;
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<Joints> points_;
};

}  // namespace zarnsim
