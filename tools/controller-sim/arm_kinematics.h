#pragma once

#include <array>
#include <memory>

#include <kdl/chain.hpp>
#include <kdl/frames.hpp>
#include <kdl/jntarray.hpp>

#include "robot_models.h"

namespace KDL {
class ChainFkSolverPos_recursive;
class ChainIkSolverVel_pinv;
class ChainIkSolverPos_NR;
class ChainIkSolverPos_LMA;
}  // namespace KDL

namespace zarnsim {

using Joints = std::array<double, 6>;

// The simulated arm's own kinematics, a chain of six revolute joints built
// from the robot type's DH lengths. The joint angles are those of the
// protocol; at all-zero angles the arm points straight up.
//
// Not thread-safe (the solvers keep scratch state): each thread that needs
// kinematics builds its own instance.
class ArmKinematics {
public:
    explicit ArmKinematics(const DhLengths& dh);
    ~ArmKinematics();
    ArmKinematics(const ArmKinematics&) = delete;
    ArmKinematics& operator=(const ArmKinematics&) = delete;

    // Flange frame in the base frame.
    KDL::Frame flange(const Joints& q) const;
    // Joints that put the flange at `goal`, searched from `seed` (Newton
    // steps, then Levenberg-Marquardt from further away); false when neither
    // reaches it within 1e-9 m and 1e-9 rad.
    bool solve(const KDL::Frame& goal, const Joints& seed, Joints& out) const;

private:
    bool reached(const KDL::JntArray& result, const KDL::Frame& goal, Joints& out) const;

    KDL::Chain chain_;
    std::unique_ptr<KDL::ChainFkSolverPos_recursive> fk_;
    std::unique_ptr<KDL::ChainIkSolverVel_pinv> velocity_;
    std::unique_ptr<KDL::ChainIkSolverPos_NR> newton_;
    std::unique_ptr<KDL::ChainIkSolverPos_LMA> lma_;
};

// Frame conversions between the protocol's quaternions (w first) and KDL;
// a quaternion is normalised first, a zero one reads as no rotation.
KDL::Rotation rotationOf(double w, double x, double y, double z);
void quaternionOf(const KDL::Rotation& r, double& w, double& x, double& y, double& z);

}  // namespace zarnsim
