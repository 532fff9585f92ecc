/*
 * Wraps the kinematics helpers, which are called without any member service and so use no facade
 * state. Forward kinematics and the reference-based inverse kinematics log only a parameter error
 * and pass every result code back unchanged. The inverse call that returns several waypoints
 * forwards without logging.
 */
#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

// The kinematics stay silent (forward kinematics also runs for every pushed
// joint angle); a caller's unusable input is reported here.
int ServiceInterface::robotServiceRobotFk(const double* jointAngle, int size, zr::wayPoint_S& waypoint)
{
    const int result = RobotUtilService::robotFk(jointAngle, size, waypoint);
    if (result == zr::ErrCode_ParamError) ZARN_LOG(3, "sdk log: robotFk: parameter error.");
    return result;
}

int ServiceInterface::robotServiceRobotIk(const double* jointAngleRef, const zr::Pos& position,
                                          const zr::Ori& orientation, zr::wayPoint_S& waypoint)
{
    const int result = RobotUtilService::robotIk(jointAngleRef, position, orientation, waypoint);
    if (result == zr::ErrCode_ParamError) ZARN_LOG(3, "sdk log: robotIk: parameter error.");
    return result;
}

int ServiceInterface::robotServiceRobotIk(const zr::Pos& position, const zr::Ori& orientation,
                                          std::vector<zr::wayPoint_S>& waypoints)
{
    // No logging here, so a parameter error from this overload reaches the caller silently.
    return RobotUtilService::robotIk(position, orientation, waypoints);
}
