// Facade: the process-wide move profile and motion settings.
#include <cmath>

#include "interface/parametercheck.h"
#include "motion/robotmoveservice.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

// Every setter and getter in this file acts on this facade's own move service, so the values are
// shared by every move made through that facade.
int ServiceInterface::robotServiceInitGlobalMoveProfile() { return m_robotMoveService->initMoveProfile(); }

int ServiceInterface::robotServiceSetGlobalMoveJointMaxAcc(const zr::JointVelcAccParam& moveMaxAcc)
{
    // Joint limits arrive as one JointVelcAccParam and are forwarded whole, with no check here.
    return m_robotMoveService->setMoveJointMaxAcc(moveMaxAcc);
}

int ServiceInterface::robotServiceSetGlobalMoveJointMaxVelc(const zr::JointVelcAccParam& moveMaxVelc)
{
    return m_robotMoveService->setMoveJointMaxVelc(moveMaxVelc);
}

// The getters return nothing; the value comes back through the reference, so no failure can be
// reported.
void ServiceInterface::robotServiceGetGlobalMoveJointMaxAcc(zr::JointVelcAccParam& moveMaxAcc)
{
    m_robotMoveService->getMoveJointMaxAcc(moveMaxAcc);
}

void ServiceInterface::robotServiceGetGlobalMoveJointMaxVelc(zr::JointVelcAccParam& moveMaxVelc)
{
    m_robotMoveService->getMoveJointMaxVelc(moveMaxVelc);
}

// The end-effector line and angle limits are plain doubles forwarded unchecked, so NaN or negative
// values reach the move service as given.
int ServiceInterface::robotServiceSetGlobalMoveEndMaxLineAcc(double moveMaxAcc)
{
    return m_robotMoveService->setMoveEndMaxLineAcc(moveMaxAcc);
}

int ServiceInterface::robotServiceSetGlobalMoveEndMaxLineVelc(double moveMaxVelc)
{
    return m_robotMoveService->setMoveEndMaxLineVelc(moveMaxVelc);
}

int ServiceInterface::robotServiceSetGlobalMoveEndMaxAngleAcc(double moveMaxAcc)
{
    return m_robotMoveService->setMoveEndMaxAngleAcc(moveMaxAcc);
}

int ServiceInterface::robotServiceSetGlobalMoveEndMaxAngleVelc(double moveMaxVelc)
{
    return m_robotMoveService->setMoveEndMaxAngleVelc(moveMaxVelc);
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxLineAcc(double& moveMaxAcc)
{
    m_robotMoveService->getMoveEndMaxLineAcc(moveMaxAcc);
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxLineVelc(double& moveMaxVelc)
{
    m_robotMoveService->getMoveEndMaxLineVelc(moveMaxVelc);
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleAcc(double& moveMaxAcc)
{
    m_robotMoveService->getMoveEndMaxAngleAcc(moveMaxAcc);
}

void ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleVelc(double& moveMaxVelc)
{
    m_robotMoveService->getMoveEndMaxAngleVelc(moveMaxVelc);
}

// The jerk ratio has a setter that returns a code and a getter that writes through a reference.
int ServiceInterface::robotServiceSetJerkAccRatio(double acc) { return m_robotMoveService->setJerkAccRatio(acc); }

void ServiceInterface::robotServiceGetJerkAccRatio(double& acc) { m_robotMoveService->getJerkAccRatio(acc); }

void ServiceInterface::robotServiceClearGlobalWayPointVector() { m_robotMoveService->clearWayPointVector(); }

int ServiceInterface::robotServiceAddGlobalWayPoint(const zr::wayPoint_S& wayPoint)
{
    return m_robotMoveService->addWayPoint(wayPoint);
}

// The joint array is a bare pointer with no length; neither null nor its size is checked here.
int ServiceInterface::robotServiceAddGlobalWayPoint(const double* jointAngle)
{
    return m_robotMoveService->addWayPoint(jointAngle);
}

void ServiceInterface::robotServiceGetGlobalWayPointVector(std::vector<zr::wayPoint_S>& wayPointVector)
{
    m_robotMoveService->getWayPointVector(wayPointVector);
}

// The blend radius is a float, unlike the double-valued settings around it.
int ServiceInterface::robotServiceSetGlobalBlendRadius(float value) { return m_robotMoveService->setBlendRadius(value); }

float ServiceInterface::robotServiceGetGlobalBlendRadius() { return m_robotMoveService->getBlendRadius(); }

int ServiceInterface::robotServiceSetTrackPlaybackCycle(double second)
{
    // Sent with every joint B-spline track: a NaN or an infinity is not stored.
    if (!std::isfinite(second)) return parametercheck::refuse("robotServiceSetTrackPlaybackCycle");
    // The setter's own result is not used; success follows any finite value.
    m_robotMoveService->setTrackPlaybackCycle(second);
    return zr::ErrCode_Success;
}

double ServiceInterface::robotServiceGetTrackPlaybackCycle() { return m_robotMoveService->getTrackPlaybackCycle(); }

// Returns nothing, so a zero or negative count is passed on and no outcome is reported.
void ServiceInterface::robotServiceSetGlobalCircularLoopTimes(int times)
{
    m_robotMoveService->setCircularLoopTimes(times);
}

int ServiceInterface::robotServiceGetGlobalCircularLoopTimes() { return m_robotMoveService->getCircularLoopTimes(); }

int ServiceInterface::robotServiceSetMoveRelativeParam(const zr::MoveRelative& relativeMoveOnBase)
{
    return m_robotMoveService->setMoveProfileRelativeParam(relativeMoveOnBase);
}

// Relative moves can be given on the base or on a user coordinate system; this overload also
// forwards the coordinate description.
int ServiceInterface::robotServiceSetMoveRelativeParam(const zr::MoveRelative& relativeMoveOnUserCoord,
                                                       const zr::CoordCalibrateByJointAngleAndTool& userCoord)
{
    return m_robotMoveService->setMoveProfileRelativeParam(relativeMoveOnUserCoord, userCoord);
}

// Each arrival-ahead call below goes to its own move-service method, and the distance or time is
// forwarded unchecked.
int ServiceInterface::robotServiceSetNoArrivalAhead() { return m_robotMoveService->setNoArrivalAhead(); }

int ServiceInterface::robotServiceSetArrivalAheadDistanceMode(double distance)
{
    return m_robotMoveService->setArrivalAheadDistanceMode(distance);
}

int ServiceInterface::robotServiceSetArrivalAheadTimeMode(double second)
{
    return m_robotMoveService->setArrivalAheadTimeMode(second);
}

int ServiceInterface::robotServiceSetArrivalAheadBlendDistanceMode(double distance)
{
    return m_robotMoveService->setArrivalAheadBlendDistanceMode(distance);
}

int ServiceInterface::robotServiceSetTeachCoordinateSystem(const zr::CoordCalibrateByJointAngleAndTool& coordSystem)
{
    return m_robotMoveService->setTeachCoordinateSystem(coordSystem);
}

int ServiceInterface::robotServiceSetToolKinematicsParam(const zr::ToolInEndDesc& toolInEndDesc)
{
    // The tool set here and the none variant below both write the move profile's tool; the getter
    // reads it back.
    return m_robotMoveService->setMoveProfileToolParam(toolInEndDesc);
}

int ServiceInterface::robotServiceSetNoneToolKinematicsParam()
{
    return m_robotMoveService->setMoveProfileToolParamIsNone();
}

int ServiceInterface::robotServiceGetToolKinematicsParam(zr::ToolInEndDesc& toolInEndDesc)
{
    return m_robotMoveService->getMoveProfileToolParam(toolInEndDesc);
}
