// Moves to a target computed from the arm's current pose: a displacement in
// the base, flange or a user frame, a position in a user frame keeping the
// current orientation, or a rotation about an axis through the tool point.
#include <cmath>
#include <locale>
#include <sstream>

#include "communication/robotcontrolservices.h"
#include "interface/consolelines.h"
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"
#include "motion/robotmoveservice.h"

namespace zr = zarn_robot_namespace;
using namespace zarn_robot_namespace;

namespace {

// The current waypoint from the joint angles that `read` fetches.
template <typename Read>
int currentWaypoint(Read read, zr::wayPoint_S& waypoint)
{
    // The template lets both joint sources share the same forward-kinematics path.
    JointParam joints;
    const int result = read(joints);
    if (result != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: getCurrentJointAngle error.");
        return result;
    }
    // Forward kinematics over 6 joints. A read failure is logged. An FK failure is returned
    // without logging.
    return RobotUtilService::robotFk(joints.jointPos, 6, waypoint);
}

Pos plus(const Pos& p, const double* d) { return Pos{p.x + d[0], p.y + d[1], p.z + d[2]}; }

}  // namespace

int RobotMoveService::getCurrnetRoadPoint(zr::wayPoint_S& waypoint)
{
    // Reads the joints through getCurrentJointAngle. getRoadPointFromController uses
    // getJointAngleFromController instead.
    RobotControlServices& link = *m_robotControlServices;
    return currentWaypoint([&link](JointParam& joints) { return link.getCurrentJointAngle(joints); }, waypoint);
}

int RobotMoveService::getRoadPointFromController(zr::wayPoint_S& waypoint)
{
    RobotControlServices& link = *m_robotControlServices;
    return currentWaypoint([&link](JointParam& joints) { return link.getJointAngleFromController(joints); },
                           waypoint);
}

// Only the position of `relative` counts; the target keeps the current
// orientation. `tool` is not used.
int RobotMoveService::getTargetWaypointByRelative(const zr::wayPoint_S& current,
                                                  const CoordCalibrateByJointAngleAndTool& frame,
                                                  const ToolInEndDesc& /*tool*/, const MoveRelative& relative,
                                                  zr::wayPoint_S& target)
{
    // The float offsets are widened to double.
    const double d[3] = {relative.relativePosition[0], relative.relativePosition[1], relative.relativePosition[2]};
    Pos position;
    switch (frame.coordType) {
    // In the base frame the offset is added directly. For example, cartPos (0.3, 0, 0.5) plus d
    // (0, 0.1, 0) gives (0.3, 0.1, 0.5).
    case 0:
        position = plus(current.cartPos, d);
        break;
    case 1:
        // In the flange frame, endPosition2BasePosition turns d into a base position, using the
        // frame's tool orientation.
        RobotUtilService::endPosition2BasePosition(current, Pos{d[0], d[1], d[2]}, position,
                                                   frame.toolDesc.toolInEndOrientation);
        break;
    case 2: {
        // A user frame must pass the calibration check before the offset is rotated into base
        // axes.
        int result = RobotUtilService::checkCoordinateSystemCalibration(frame);
        if (result != ErrCode_Success) {
            ZARN_LOG(3, "sdk log: robotMoveToTargetPosition PlaneCalibrate return false.");
            return result;
        }
        double offset[3];
        // Only the direction is converted. The resulting base vector is then added to the current
        // position.
        result = RobotUtilService::offsetVectorUserCoord2Base(d, frame, offset);
        if (result != ErrCode_Success) return result;
        position = plus(current.cartPos, offset);
        break;
    }
    default:
        return ErrCode_ParamError;
    }
    // IK is seeded with the current joints and given the current orientation, so the target
    // changes only in position.
    return RobotUtilService::robotIk(current.jointpos, position, current.orientation, target);
}

int RobotMoveService::moveByMode(move_mode mode, zr::wayPoint_S& target, bool isBlock)
{
    // Only MODEJ and MODEL move. Any other mode returns ErrCode_ParamError without sending
    // anything.
    if (mode == MODEJ) return robotJointMove(target, isBlock);
    if (mode == MODEL) return robotLineMove(target, isBlock);
    ZARN_LOG(3, "sdk log: robotMoveToTargetPosition move mode error.");
    return ErrCode_ParamError;
}

int RobotMoveService::robotMoveToTargetPositionByRelative(move_mode mode,
                                                          const CoordCalibrateByJointAngleAndTool& frame,
                                                          const ToolInEndDesc& tool, const MoveRelative& relative,
                                                          bool isBlock)
{
    // Checked before the current pose is read: nothing goes out for an unusable target.
    const double offset[3] = {relative.relativePosition[0], relative.relativePosition[1],
                              relative.relativePosition[2]};
    if (!parametercheck::finite(offset, 3) || !parametercheck::finite(relative.relativeOri) ||
        !parametercheck::finite(tool))
        return parametercheck::refuse("robotMoveToTargetPositionByRelative");
    zr::wayPoint_S current, target;
    // The current pose is read from the controller, whereas the position variant uses
    // getCurrnetRoadPoint.
    int result = getRoadPointFromController(current);
    // The steps are chained, so the code of the first step that fails is the one returned.
    if (result == ErrCode_Success) result = getTargetWaypointByRelative(current, frame, tool, relative, target);
    return result != ErrCode_Success ? result : moveByMode(mode, target, isBlock);
}

// The flange keeps its current orientation: only the position comes from the frame.
int RobotMoveService::getTargetWaypointByPosition(const zr::wayPoint_S& current,
                                                  const CoordCalibrateByJointAngleAndTool& frame,
                                                  const Pos& position, const ToolInEndDesc& tool, zr::wayPoint_S& target)
{
    // In a user frame, base2UserCoordinate replaces `orientation` with the current orientation
    // expressed in that frame. The user position it also returns is not used.
    Ori orientation = current.orientation;
    if (frame.coordType == 2) {
        Pos userPosition;
        const int result =
            RobotUtilService::base2UserCoordinate(current.cartPos, current.orientation, frame, tool, userPosition,
                                                  orientation);
        if (result != ErrCode_Success) return result;
    } else if (frame.coordType != 0) {
        return ErrCode_ParamError;
    }
    Pos flangePosition;
    Ori flangeOrientation;
    // The given position and the frame-relative orientation are mapped back to a flange pose in
    // base. Only flangePosition reaches the IK below.
    const int result =
        RobotUtilService::user2BaseCoordinate(position, orientation, frame, tool, flangePosition, flangeOrientation);
    if (result != ErrCode_Success) return result;
    return RobotUtilService::robotIk(current.jointpos, flangePosition, current.orientation, target);
}

int RobotMoveService::getJointAngleByTargetPositionKeepCurrentOri(const CoordCalibrateByJointAngleAndTool& frame,
                                                                  const Pos& position, const ToolInEndDesc& tool,
                                                                  zr::wayPoint_S& target)
{
    // Checked before the current pose is read, so an unusable position or tool triggers no joint
    // read.
    if (!parametercheck::finite(position) || !parametercheck::finite(tool))
        return parametercheck::refuse("robotMoveToTargetPosition");
    zr::wayPoint_S current;
    const int result = getCurrnetRoadPoint(current);
    return result != ErrCode_Success ? result : getTargetWaypointByPosition(current, frame, position, tool, target);
}

int RobotMoveService::robotMoveToTargetPositionByPosition(move_mode mode,
                                                          const CoordCalibrateByJointAngleAndTool& frame,
                                                          const Pos& position, const ToolInEndDesc& tool,
                                                          bool isBlock)
{
    zr::wayPoint_S target;
    const int result = getJointAngleByTargetPositionKeepCurrentOri(frame, position, tool, target);
    return result != ErrCode_Success ? result : moveByMode(mode, target, isBlock);
}

// The waypoint sent is the current pose with the rotation in place of its
// orientation: w the angle, x y z the axis in base; teach mode 11 marks it.
int RobotMoveService::robotLineRotateMove(const CoordCalibrateByJointAngleAndTool& frame, const double* rotateAxis,
                                          double angle, bool isBlock)
{
    // The null check comes first, so finite never reads through a null axis.
    if (rotateAxis == nullptr || !parametercheck::finite(rotateAxis, 3) || !std::isfinite(angle))
        return parametercheck::refuse("robotLineRotateMove");
    zr::wayPoint_S waypoint;
    int result = getCurrnetRoadPoint(waypoint);
    if (result != ErrCode_Success) return result;

    RobotMoveProfile profile;
    // A line-move profile, with the global offset resolved against the current waypoint.
    getCurrentMoveProfileWithGlobalOffset(MODEL, NO_TRACK, ROT_Y, waypoint, profile);
    double baseAxis[3] = {0.0, 0.0, 0.0};
    // The axis is given in `frame` and is converted to a base direction.
    result = RobotUtilService::offsetVectorUserCoord2Base(rotateAxis, frame, baseAxis);
    if (result != ErrCode_Success) {
        std::ostringstream line;
        // The classic locale keeps the number format of the printed axis independent of the
        // process locale.
        line.imbue(std::locale::classic());
        line << "baseRotateAxis" << baseAxis[0] << "," << baseAxis[1] << "," << baseAxis[2];
        consolelines::write(line.str());
        return result;
    }
    waypoint.orientation = Ori{angle, baseAxis[0], baseAxis[1], baseAxis[2]};
    int eventType = RobotEvent_none;
    // The single waypoint is sent with the profile. eventType is passed by reference to
    // robotMoveService.
    return robotMoveService(profile, std::vector<zr::wayPoint_S>{waypoint}, eventType, isBlock);
}
