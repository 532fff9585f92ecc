#include "arm_kinematics.h"

#include <cmath>

#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainiksolverpos_nr.hpp>
#include <kdl/chainiksolvervel_pinv.hpp>

namespace zarnsim {

namespace {

constexpr double kReachTolerance = 1e-9;

// Joint axes and links at the all-zero posture: joint 1 turns about the
// vertical base axis, joints 2 to 4 about parallel horizontal axes (joint 3
// against the other two), joint 5 about the forearm, joint 6 about the flange
// normal. The sideways offset d2 sits between joints 4 and 5.
KDL::Chain buildChain(const DhLengths& dh)
{
    using KDL::Frame;
    using KDL::Joint;
    using KDL::Segment;
    using KDL::Vector;
    const Vector origin(0, 0, 0);
    KDL::Chain chain;
    chain.addSegment(Segment(Joint("joint1", origin, Vector(0, 0, 1), Joint::RotAxis), Frame(Vector(0, 0, dh.d1))));
    chain.addSegment(Segment(Joint("joint2", origin, Vector(0, -1, 0), Joint::RotAxis), Frame(Vector(0, 0, dh.a3))));
    chain.addSegment(Segment(Joint("joint3", origin, Vector(0, 1, 0), Joint::RotAxis), Frame(Vector(0, 0, dh.a4))));
    chain.addSegment(Segment(Joint("joint4", origin, Vector(0, -1, 0), Joint::RotAxis), Frame(Vector(0, -dh.d2, 0))));
    chain.addSegment(Segment(Joint("joint5", origin, Vector(0, 0, 1), Joint::RotAxis), Frame(Vector(0, 0, dh.d5))));
    // The flange faces sideways (-y) at zero, its z axis along the link.
    const KDL::Rotation flangeAtZero(1, 0, 0, 0, 0, -1, 0, 1, 0);
    chain.addSegment(
        Segment(Joint("joint6", origin, Vector(0, -1, 0), Joint::RotAxis), Frame(flangeAtZero, Vector(0, -dh.d6, 0))));
    return chain;
}

KDL::JntArray toArray(const Joints& q)
{
    KDL::JntArray a(6);
    for (int i = 0; i < 6; ++i) a(i) = q[i];
    return a;
}

}  // namespace

ArmKinematics::ArmKinematics(const DhLengths& dh) : chain_(buildChain(dh))
{
    fk_ = std::make_unique<KDL::ChainFkSolverPos_recursive>(chain_);
    velocity_ = std::make_unique<KDL::ChainIkSolverVel_pinv>(chain_);
    newton_ = std::make_unique<KDL::ChainIkSolverPos_NR>(chain_, *fk_, *velocity_, 50, 1e-12);
    Eigen::Matrix<double, 6, 1> weights;
    weights << 1, 1, 1, 1, 1, 1;  // orientation as tight as position
    lma_ = std::make_unique<KDL::ChainIkSolverPos_LMA>(chain_, weights, 1e-12, 500, 1e-15);
}

ArmKinematics::~ArmKinematics() = default;

KDL::Frame ArmKinematics::flange(const Joints& q) const
{
    KDL::Frame f;
    fk_->JntToCart(toArray(q), f);
    return f;
}

bool ArmKinematics::solve(const KDL::Frame& goal, const Joints& seed, Joints& out) const
{
    const KDL::JntArray start = toArray(seed);
    KDL::JntArray result(6);
    // Judged by the pose reached, not by the solvers' codes.
    newton_->CartToJnt(start, goal, result);
    if (reached(result, goal, out)) return true;
    lma_->CartToJnt(start, goal, result);
    return reached(result, goal, out);
}

bool ArmKinematics::reached(const KDL::JntArray& result, const KDL::Frame& goal, Joints& out) const
{
    Joints q;
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(result(i))) return false;
        q[i] = result(i);
    }
    const KDL::Twist error = KDL::diff(flange(q), goal);
    if (error.vel.Norm() > kReachTolerance || error.rot.Norm() > kReachTolerance) return false;
    out = q;
    return true;
}

KDL::Rotation rotationOf(double w, double x, double y, double z)
{
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(n > 1e-12)) return KDL::Rotation::Identity();
    return KDL::Rotation::Quaternion(x / n, y / n, z / n, w / n);
}

void quaternionOf(const KDL::Rotation& r, double& w, double& x, double& y, double& z)
{
    r.GetQuaternion(x, y, z, w);
    // One sign for one rotation: w not negative.
    if (w < 0) {
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
}

}  // namespace zarnsim
