#pragma once

#include <mutex>
#include <vector>

#include "arm.h"
#include "arm_kinematics.h"
#include "motions.h"

namespace zarnsim {

// Dynamics identification: the excitation trajectory (command 78) swings
// every joint a little about where the arm stands and comes back; once one
// has run to its end, the identification results (79) are the integers it
// yielded.
class DynIdentification {
public:
    static constexpr int kRobot = 1;  // trajectory types the controller knows
    static constexpr int kTool = 2;

    // Joint points of the excitation from `start`; false when the swing
    // leaves `range`.
    static bool excitation(const Joints& start, const JointRange& range, std::vector<Joints>& points);
    // What an excitation of `type` identifies on this arm: for the robot,
    // per joint Coulomb friction (mN m), viscous friction (mN m s/rad) and
    // rotor inertia (g cm^2); for the tool, its mass (g) and centre of mass
    // (mm) as set at start-up.
    static std::vector<int> identify(int type, const ArmState& arm);

    void store(const std::vector<int>& results);
    // False until an excitation has run to its end.
    bool results(std::vector<int>& out) const;

private:
    mutable std::mutex mutex_;
    bool available_ = false;
    std::vector<int> results_;
};

}  // namespace zarnsim
