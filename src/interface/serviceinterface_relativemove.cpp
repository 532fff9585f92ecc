// Facade: relative and target-position moves.
#include <algorithm>

#include "interface/parametercheck.h"
#include "motion/robotmoveservice.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

int ServiceInterface::robotServiceGetCurrentWaypointInfo(zr::wayPoint_S& wayPoint)
{
    // Fills wayPoint with the move service's current point and returns its code.
    return m_robotMoveService->getCurrnetRoadPoint(wayPoint);
}

int ServiceInterface::robotMoveLineToTargetPositionByRelative(const zr::CoordCalibrateByJointAngleAndTool& coordSystem,
                                                              const zr::MoveRelative& relativeMove, bool isBlock)
{
    // The line and joint variants differ only in MODEL versus MODEJ. The tool comes from
    // coordSystem.toolDesc, so no separate tool can be given.
    return m_robotMoveService->robotMoveToTargetPositionByRelative(MODEL, coordSystem, coordSystem.toolDesc,
                                                                   relativeMove, isBlock);
}

int ServiceInterface::robotMoveJointToTargetPositionByRelative(const zr::CoordCalibrateByJointAngleAndTool& coordSystem,
                                                               const zr::MoveRelative& relativeMove, bool isBlock)
{
    return m_robotMoveService->robotMoveToTargetPositionByRelative(MODEJ, coordSystem, coordSystem.toolDesc,
                                                                   relativeMove, isBlock);
}

int ServiceInterface::getJointAngleByTargetPositionKeepCurrentOri(const zr::CoordCalibrateByJointAngleAndTool& userCoord,
                                                                  const zr::Pos& position,
                                                                  const zr::ToolInEndDesc& toolInEndDesc,
                                                                  double* jointAngle)
{
    // A null output array is refused before any work, returning the code from
    // parametercheck::refuse.
    if (jointAngle == nullptr) return parametercheck::refuse("getJointAngleByTargetPositionKeepCurrentOri");
    zr::wayPoint_S target;
    const int result =
        m_robotMoveService->getJointAngleByTargetPositionKeepCurrentOri(userCoord, position, toolInEndDesc, target);
    // Exactly six joint values are copied, and only on success; on failure jointAngle keeps its
    // old contents. The caller's array must hold at least six doubles.
    if (result == zr::ErrCode_Success) std::copy(target.jointpos, target.jointpos + 6, jointAngle);
    return result;
}

int ServiceInterface::robotMoveLineToTargetPosition(const zr::CoordCalibrateByJointAngleAndTool& userCoord,
                                                    const zr::Pos& toolEndPosition,
                                                    const zr::ToolInEndDesc& toolInEndDesc, bool isBlock)
{
    // Unlike the relative variants, the tool is passed separately from userCoord here.
    return m_robotMoveService->robotMoveToTargetPositionByPosition(MODEL, userCoord, toolEndPosition, toolInEndDesc,
                                                                   isBlock);
}

int ServiceInterface::robotMoveJointToTargetPosition(const zr::CoordCalibrateByJointAngleAndTool& userCoord,
                                                     const zr::Pos& toolEndPosition,
                                                     const zr::ToolInEndDesc& toolInEndDesc, bool isBlock)
{
    return m_robotMoveService->robotMoveToTargetPositionByPosition(MODEJ, userCoord, toolEndPosition, toolInEndDesc,
                                                                   isBlock);
}

int ServiceInterface::getTargetWaypointByPosition(const zr::wayPoint_S& sourceWayPoint,
                                                  const zr::CoordCalibrateByJointAngleAndTool& userCoord,
                                                  const zr::Pos& toolEndPosition,
                                                  const zr::ToolInEndDesc& toolInEndDesc,
                                                  zr::wayPoint_S& targetWayPoint)
{
    // A static call: none of this facade's services is used, and the start comes from
    // sourceWayPoint.
    return RobotMoveService::getTargetWaypointByPosition(sourceWayPoint, userCoord, toolEndPosition, toolInEndDesc,
                                                         targetWayPoint);
}

int ServiceInterface::robotServiceRotateMove(const zr::CoordCalibrateByJointAngleAndTool& userCoord,
                                             const double* rotateAxis, double rotateAngle, bool isBlock)
{
    // rotateAxis is a bare pointer forwarded without a null or length check.
    return m_robotMoveService->robotLineRotateMove(userCoord, rotateAxis, rotateAngle, isBlock);
}
