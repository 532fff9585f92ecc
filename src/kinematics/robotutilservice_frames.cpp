// Conversions between the base, flange, tool and user frames.
#include "interface/parametercheck.h"
#include "interface/robotlogprint.h"
#include "kinematics/framepose.h"
#include "kinematics/robotutilservice.h"
#include "kinematics/rotmath.h"

namespace zr = zarn_robot_namespace;

// Copies the frame type and method; for type 0 the points are left unfilled. For every other type,
// each of the three joint sets goes through forward kinematics and then the frame's tool, giving
// the tool tip poses that calibration works on.
int RobotUtilService::CoordCalibrateTypeConvert(const zr::CoordCalibrateByJointAngleAndTool& frame,
                                                CoordCalibrateByToolEndPoint& out)
{
    out.coordType = frame.coordType;
    out.methods = frame.methods;
    if (frame.coordType == 0) return zr::ErrCode_Success;
    for (int i = 0; i < 3; ++i) {
        zr::wayPoint_S flange{};
        // Each joint set has six values. A failure on any of the three stops the conversion and
        // returns that code.
        int rc = robotFk(frame.jointAngleArray[i].jointPos, 6, flange);
        if (rc != zr::ErrCode_Success) {
            ZARN_LOG(3, "sdk log: CoordCalibrateTypeConvert Fk failed.");
            return rc;
        }
        rc = base2BaseAdditionalTool(flange, frame.toolDesc, out.toolEndPoints[i]);
        if (rc != zr::ErrCode_Success) {
            ZARN_LOG(3, "sdk log: CoordCalibrateTypeConvert baseToUserCoordinate error.");
            return rc;
        }
    }
    return zr::ErrCode_Success;
}

int RobotUtilService::base2BaseAdditionalTool(const zr::wayPoint_S& flange, const zr::ToolInEndDesc& tool,
                                              zr::wayPoint_S& out)
{
    // Non-finite input is refused before any pose math.
    if (!parametercheck::finite(flange.cartPos) || !parametercheck::finite(flange.orientation) ||
        !parametercheck::finite(tool))
        return parametercheck::refuse("base2BaseAdditionalTool");
    const Pose_S toolPose = framepose::toolPose(flange.cartPos, flange.orientation, tool);
    // Copying flange first keeps its joint values; only the Cartesian pose is replaced by the tool
    // tip.
    out = flange;
    out.cartPos = framepose::position(toolPose);
    out.orientation = toolPose.orientation;
    return zr::ErrCode_Success;
}

int RobotUtilService::base2UserCoordinate(const Pos& flangePos, const Ori& flangeOri,
                                          const zr::CoordCalibrateByJointAngleAndTool& frame,
                                          const zr::ToolInEndDesc& tool, Pos& userPos, Ori& userOri)
{
    if (!parametercheck::finite(flangePos) || !parametercheck::finite(flangeOri) || !parametercheck::finite(tool)) {
        ZARN_LOG(3, "sdk log: baseToUserCoordinate: parameter error.");
        return zr::ErrCode_BaseToUserCoordinateError;
    }
    // Type 1 needs no calibration, and the result does not depend on the flange pose. When the
    // frame's own tool is none, the caller's tool offset is returned; otherwise the identity pose
    // is returned.
    if (frame.coordType == 1) {
        if (isNoneTool(frame.toolDesc)) {
            userPos = tool.toolInEndPosition;
            userOri = tool.toolInEndOrientation;
        } else {
            userPos = Pos{0.0, 0.0, 0.0};
            userOri = Ori{1.0, 0.0, 0.0, 0.0};
        }
        return zr::ErrCode_Success;
    }

    CoordCalibrateByToolEndPoint points;
    // The conversion runs before the quaternion check, so forward kinematics errors come back with
    // their own code.
    const int rc = CoordCalibrateTypeConvert(frame, points);
    if (rc != zr::ErrCode_Success) return rc;
    // A zero flange quaternion has no rotation matrix: NaN instead of a pose.
    if (!framepose::usableQuaternion(flangeOri)) return zr::ErrCode_BaseToUserCoordinateError;

    const Pose_S toolPose = framepose::toolPose(flangePos, flangeOri, tool);
    // Type 0 is the base frame, so the tool tip pose in base is already the answer.
    if (frame.coordType == 0) {
        userPos = framepose::position(toolPose);
        userOri = toolPose.orientation;
        return zr::ErrCode_Success;
    }

    Pose_S three[3];
    framepose::framePoses(points, three);
    Pose_S user;
    // Any other type is expressed in the frame built from the three converted tool tip poses.
    if (!Ikfunc::coordinateTransform(three, framepose::userFrameMethod(frame.methods), toolPose, user)) {
        return zr::ErrCode_BaseToUserCoordinateError;
    }
    userPos = framepose::position(user);
    userOri = user.orientation;
    return zr::ErrCode_Success;
}

int RobotUtilService::user2BaseCoordinate(const Pos& userPos, const Ori& userOri,
                                          const zr::CoordCalibrateByJointAngleAndTool& frame,
                                          const zr::ToolInEndDesc& tool, Pos& flangePos, Ori& flangeOri)
{
    if (!parametercheck::finite(userPos) || !parametercheck::finite(userOri) || !parametercheck::finite(tool)) {
        ZARN_LOG(3, "sdk log: userToBaseCoordinate: parameter error.");
        return zr::ErrCode_UserToBaseCoordinateError;
    }
    // Type 1 is refused here. After conversion, only types 0 and 2 continue.
    if (frame.coordType == 1) {
        ZARN_LOG(3, "sdk log: user2BaseCoordinate() Does not support end coordinate systems.");
        return zr::ErrCode_ParamError;
    }
    CoordCalibrateByToolEndPoint points;
    const int rc = CoordCalibrateTypeConvert(frame, points);
    if (rc != zr::ErrCode_Success) return rc;
    if ((frame.coordType != 0 && frame.coordType != 2) || !framepose::usableQuaternion(userOri)) {
        return zr::ErrCode_UserToBaseCoordinateError;
    }

    // The user quaternion is normalized first. For example, {2, 0, 0, 0} has norm 2 and becomes
    // {1, 0, 0, 0}.
    const double norm = std::sqrt(userOri.w * userOri.w + userOri.x * userOri.x + userOri.y * userOri.y +
                                  userOri.z * userOri.z);
    const Ori unit{userOri.w / norm, userOri.x / norm, userOri.y / norm, userOri.z / norm};
    Pose_S toolPose = framepose::pose(userPos, unit);
    // For type 2 the pose is first carried from the user frame into base; for type 0 it is already
    // in base.
    if (frame.coordType == 2) {
        Pose_S three[3];
        framepose::framePoses(points, three);
        Pose_S base;
        if (!Ikfunc::robotCoordConvert(toolPose, three, framepose::userFrameMethod(frame.methods), base)) {
            return zr::ErrCode_UserToBaseCoordinateError;
        }
        toolPose = base;
    }

    // The tool is then removed. The orientation comes first because the position step moves back
    // along the tool offset from a frame that carries the flange orientation.
    Ori flange;
    Ikfunc::toolOrientation2EndOrientation(tool.toolInEndOrientation, toolPose.orientation, flange);
    Pose_S flangeFrame{toolPose.position, flange};
    double t[3] = {tool.toolInEndPosition.x, tool.toolInEndPosition.y, tool.toolInEndPosition.z};
    cartesianPos_U position;
    Ikfunc::toolPosition2EndPosition(flangeFrame, position, t);
    flangePos = Pos{position.x, position.y, position.z};
    flangeOri = flange;
    return zr::ErrCode_Success;
}

int RobotUtilService::userCoordPoint2BasePoint(const Pos& userPoint, const zr::CoordCalibrateByJointAngleAndTool& frame,
                                               Pos& basePoint)
{
    // Type 0 returns the point unchanged, and every type other than 0 and 2 is refused.
    if (frame.coordType == 0) {
        basePoint = userPoint;
        return zr::ErrCode_Success;
    }
    if (frame.coordType != 2) {
        ZARN_LOG(3, "sdk log:Does not support end coordinate systems.");
        return zr::ErrCode_ParamError;
    }
    // With no tool and the identity orientation, the flange position returned by
    // user2BaseCoordinate is the point itself, expressed in base.
    zr::ToolInEndDesc none;
    initToolInEndDescDataType(none);
    const Ori identity{1.0, 0.0, 0.0, 0.0};
    Pos flangePos;
    Ori flangeOri;
    const int rc = user2BaseCoordinate(userPoint, identity, frame, none, flangePos, flangeOri);
    if (rc != zr::ErrCode_Success) {
        ZARN_LOG(3, "sdk log: userCoordPoint2BasePoint call userToBaseCoordinate failed.");
        return rc;
    }
    basePoint = flangePos;
    return zr::ErrCode_Success;
}

int RobotUtilService::offsetVectorUserCoord2Base(const double* userVector,
                                                 const zr::CoordCalibrateByJointAngleAndTool& frame,
                                                 double* baseVector)
{
    // Both arrays must hold three values; null pointers are refused.
    if (userVector == nullptr || baseVector == nullptr) return zr::ErrCode_ParamError;
    if (frame.coordType == 0) {
        for (int i = 0; i < 3; ++i) baseVector[i] = userVector[i];
        return zr::ErrCode_Success;
    }
    if (frame.coordType != 2) return zr::ErrCode_ParamError;

    // A vector is mapped as the difference of two mapped points, so the frame's translation
    // cancels and only its rotation remains. For example, a frame shifted by (5, 0, 0) with no
    // rotation maps (1, 0, 0) to (6, 0, 0) and the origin to (5, 0, 0), giving (1, 0, 0) again.
    Pos tip;
    int rc = userCoordPoint2BasePoint(Pos{userVector[0], userVector[1], userVector[2]}, frame, tip);
    if (rc != zr::ErrCode_Success) {
        ZARN_LOG(3, "sdk log: offsetVectorUserCoord2Base call userToBaseCoordinate failed.");
        return rc;
    }
    Pos tail;
    rc = userCoordPoint2BasePoint(Pos{0.0, 0.0, 0.0}, frame, tail);
    if (rc != zr::ErrCode_Success) return rc;
    baseVector[0] = tip.x - tail.x;
    baseVector[1] = tip.y - tail.y;
    baseVector[2] = tip.z - tail.z;
    return zr::ErrCode_Success;
}
