// Facade: moves, teach jogging, move control and the small motion commands.
#include <string>

#include "interface/consolelines.h"
#include "motion/robotmoveservice.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

int ServiceInterface::robotServiceJointMove(zr::wayPoint_S& wayPoint, bool isBlock)
{
    return m_robotMoveService->robotJointMove(wayPoint, isBlock);
}

int ServiceInterface::robotServiceJointMove(double* jointAngle, bool isBlock)
{
    return m_robotMoveService->robotJointMove(jointAngle, isBlock);
}

int ServiceInterface::robotServiceJointMove(zr::MoveProfile_t& moveProfile, double* jointAngle, bool isBlock)
{
    return m_robotMoveService->robotJointMove(moveProfile, jointAngle, isBlock);
}

int ServiceInterface::robotServiceLineMove(zr::wayPoint_S& wayPoint, bool isBlock)
{
    // Unlike the two joint-array overloads, the waypoint goes to robotLineMoveToJointsOf rather
    // than robotLineMove, so changes to one path do not reach the other.
    return m_robotMoveService->robotLineMoveToJointsOf(wayPoint, isBlock);
}

int ServiceInterface::robotServiceLineMove(double* jointAngle, bool isBlock)
{
    return m_robotMoveService->robotLineMove(jointAngle, isBlock);
}

int ServiceInterface::robotServiceLineMove(zr::MoveProfile_t& moveProfile, double* jointAngle, bool isBlock)
{
    return m_robotMoveService->robotLineMove(moveProfile, jointAngle, isBlock);
}

int ServiceInterface::robotServiceFollowModeJointMove(double* jointAngle)
{
    // Takes no isBlock flag, unlike the other moves in this file.
    return m_robotMoveService->robotFollowModeJointMove(jointAngle);
}

int ServiceInterface::robotServiceTrackMove(zr::move_track subMoveMode, bool isBlock)
{
    return m_robotMoveService->robotTrackMove(subMoveMode, isBlock);
}

int ServiceInterface::robotServiceTeachStart(zr::teach_mode mode, bool direction)
{
    return m_robotMoveService->robotTeachStart(mode, direction);
}

int ServiceInterface::robotServiceTeachStop() { return m_robotMoveService->robotTeachStop(); }

int ServiceInterface::rootServiceRobotMoveControl(zr::RobotMoveControlCommand cmd)
{
    // Logs the command's integer value. For example, a command whose enum value is 2 prints
    // rootServiceRobotMoveControl called.cmd:2, with no space after the dot.
    consolelines::write("rootServiceRobotMoveControl called.cmd:" + std::to_string(static_cast<int>(cmd)));
    return m_robotMoveService->robotMoveControl(cmd);
}

// The fast stop is its own move-service call; robotMoveStop below uses the slow stop instead.
int ServiceInterface::robotMoveFastStop() { return m_robotMoveService->robotMoveFastStop(); }

// Stop here means the slow stop with its flag set true.
int ServiceInterface::robotMoveStop() { return m_robotMoveService->robotMoveSlowStop(true); }

int ServiceInterface::robotServiceEnterTcp2CanbusMode() { return m_robotMoveService->enterTcp2CanbusMode(); }

int ServiceInterface::robotServiceLeaveTcp2CanbusMode() { return m_robotMoveService->leaveTcp2CanbusMode(); }

int ServiceInterface::robotServiceSetRobotPosData2Canbus(const std::vector<zr::wayPoint_S>& wayPointVector)
{
    return m_robotMoveService->setRobotPosData2Canbus(wayPointVector);
}

bool ServiceInterface::robotServiceEnterRobotReduceMode()
{
    // Returns true when entering reduce mode fails (any code other than success) and false when it
    // succeeds.
    return m_robotMoveService->enterRobotReduceMode() != zr::ErrCode_Success;
}

bool ServiceInterface::robotServiceExitRobotReduceMode()
{
    // Same inversion as entry: true means the exit returned a code other than success.
    return m_robotMoveService->exitRobotReduceMode() != zr::ErrCode_Success;
}

int ServiceInterface::robotServiceSetWeaveMoveParameters(const zr::WeaveMove& weaveMove)
{
    return m_robotMoveService->setWeaveMoveParameters(weaveMove);
}

// The setter takes the range by const reference and the getter fills the caller's copy; both
// return the move service's code.
int ServiceInterface::robotServiceSetJointRangeOfMotion(const zr::JointRangeOfMotion& rangeOfMotion)
{
    return m_robotMoveService->setJointRangeOfMotion(rangeOfMotion);
}

int ServiceInterface::robotServiceGetJointRangeOfMotion(zr::JointRangeOfMotion& rangeOfMotion)
{
    return m_robotMoveService->getJointRangeOfMotion(rangeOfMotion);
}
