// Model installation and forward/inverse kinematics on the public records.
#include <cmath>
#include <cstdlib>

#include "interface/robotlogprint.h"
#include "interface/parametercheck.h"
#include "kinematics/robotutilservice.h"

using zarn_robot_namespace::ErrCode_InverseKinFailed;
using zarn_robot_namespace::ErrCode_ParamError;
using zarn_robot_namespace::ErrCode_Success;
using ZarnWayPoint = zarn_robot_namespace::wayPoint_S;

void RobotUtilService::setRobotDhParam(int type, const zarn_robot_namespace::RobotDhPara& dh) {
    // Passes the type with A3, A4, D1, D2, D5 and D6 to Ikfunc.
    Ikfunc::setDhParameters(type, dh.A3, dh.A4, dh.D1, dh.D2, dh.D5, dh.D6);
}

int RobotUtilService::setJoint1Rot360(bool enable) {
    // Sets a shared Ikfunc flag with an atomic store; the method returns success in every case.
    Ikfunc::joint1Rot360.store(enable);
    if (enable)
        ZARN_LOG(0, "sdk log: enable joint1 360.");
    else
        ZARN_LOG(0, "sdk log: disenable joint1 360.");
    return ErrCode_Success;
}

int RobotUtilService::setJoint6Rot360(bool enable) {
    Ikfunc::joint6Rot360.store(enable);
    if (enable)
        ZARN_LOG(0, "sdk log: enable joint6 360.");
    else
        ZARN_LOG(0, "sdk log: disenable joint6 360.");
    return ErrCode_Success;
}

// Non-finite joints would only yield a NaN pose reported as success.
int RobotUtilService::robotFk(const double* joints, int count, ZarnWayPoint& wp) {
    // Exactly six finite joints are required.
    if (count != 6 || joints == nullptr || !parametercheck::finite(joints, 6)) return ErrCode_ParamError;
    double q[6];
    // Joints are copied so that the same values go to ArmFk and into wp.jointpos.
    for (int k = 0; k < 6; ++k) q[k] = joints[k];
    Pos pos;
    Ori ori{1, 0, 0, 0};
    Ikfunc::ArmFk(pos, ori, q);
    wp.cartPos = pos;
    wp.orientation = ori;
    for (int k = 0; k < 6; ++k) wp.jointpos[k] = q[k];
    return ErrCode_Success;
}

int RobotUtilService::robotIk(const double* ref, const Pos& pos, const Ori& ori, ZarnWayPoint& wp) {
    // ref must hold six joint values. They seed the solver through target.jointpos, which ArmIk
    // replaces with the solution read back below.
    if (ref == nullptr) return ErrCode_ParamError;
    wayPoint_S target{};
    target.cartPos = {pos.x, pos.y, pos.z};
    target.orientation = ori;
    for (int k = 0; k < 6; ++k) target.jointpos[k] = ref[k];
    if (!Ikfunc::ArmIk(target, nullptr, false, false)) {
        ZARN_LOG(3, "sdk log: call robotIk error.");
        return ErrCode_InverseKinFailed;
    }
    // The output pose is the requested one, not recomputed from the solved joints.
    wp.cartPos = pos;
    wp.orientation = ori;
    for (int k = 0; k < 6; ++k) wp.jointpos[k] = target.jointpos[k];
    return ErrCode_Success;
}

// Without a caller's reference the all-zero posture guides the singular wrist.
int RobotUtilService::robotIk(const Pos& pos, const Ori& ori, std::vector<ZarnWayPoint>& all) {
    all.clear();
    wayPoint_S target{};
    target.cartPos = {pos.x, pos.y, pos.z};
    target.orientation = ori;
    // Solutions are stored column-wise as sol[joint][solution], up to eight of them. Each column
    // is run through robotFk, so every returned waypoint carries its own joints and pose.
    double sol[6][8];
    const int n = Ikfunc::ComputeIk_new(target, sol);
    all.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double q[6] = {sol[0][i], sol[1][i], sol[2][i], sol[3][i], sol[4][i], sol[5][i]};
        ZarnWayPoint wp{};
        robotFk(q, 6, wp);
        all.push_back(wp);
    }
    return ErrCode_Success;
}

// Up to six numbers, each followed by one separator of any kind.
int RobotUtilService::jointStringToWaypoint(const std::string& text, ZarnWayPoint& wp) {
    // Parsing stops at the first text strtod cannot read, and unread joints stay 0. For example,
    // "1,2,3" gives joints 1, 2, 3, 0, 0, 0. The pose then comes from robotFk, and the method
    // returns 1 in every case.
    wp = ZarnWayPoint{};
    const char* p = text.c_str();
    double joints[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) break;
        joints[k] = v;
        p = end;
        if (*p == '\0') break;
        ++p;
    }
    for (int k = 0; k < 6; ++k) wp.jointpos[k] = joints[k];
    robotFk(joints, 6, wp);
    return 1;
}
