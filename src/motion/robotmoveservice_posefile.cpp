// Pose files: every line turned into a flange waypoint by inverse
// kinematics, then the joint trajectory smoothed and the path split where it
// turns back.
#include <cstring>
#include <string>

#include "interface/consolelines.h"
#include "interface/robotlogprint.h"
#include "kinematics/robotutilservice.h"
#include "motion/posefileparser.h"
#include "motion/posetrackshaping.h"
#include "motion/robotmoveservice.h"
#include "motion/trackfilereader.h"

namespace zr = zarn_robot_namespace;
using namespace zarn_robot_namespace;

namespace {

// Stands in a fixed text for a null path, so the %s in the log lines below is always given a valid
// string.
const char* printable(const char* path) { return path != nullptr ? path : "(null)"; }

// The base frame: the file's poses are tool poses in base coordinates.
CoordCalibrateByJointAngleAndTool baseFrame()
{
    // Every field is zeroed before coordType is set. A coordType of 0 is the value that
    // offsetInBase and getTargetWaypointByRelative handle as the base frame.
    CoordCalibrateByJointAngleAndTool frame;
    std::memset(&frame, 0, sizeof(frame));
    frame.coordType = 0;
    return frame;
}

// The flange waypoint of one pose line, solved from the joints in `reference`.
int poseOfLine(std::string_view text, int index, const CoordCalibrateByJointAngleAndTool& frame,
               const ToolInEndDesc& tool, const double* reference, FlangeAndToolInfo& pose)
{
    // Surplus spaces are removed before parsing, so StringToPositionAndRpy sees the normalised
    // line.
    std::string line = removeSurplusSpaces(std::string(text));
    Pos toolPosition;
    Rpy rpy;
    if (!StringToPositionAndRpy(line, toolPosition, rpy)) {
        consolelines::write("StringToPositionAndRpy failed.");
        ZARN_LOG(3, "sdk log: track file line %d is not a pose.", index);
        return ErrCode_Failed;
    }
    Ori toolOrientation;
    if (RobotUtilService::RPYToQuaternion(rpy, toolOrientation) != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: RPYToQuaternion failed. waypoint index:%d", index);
        return ErrCode_Failed;
    }
    Pos flangePosition;
    Ori flangeOrientation;
    // user2BaseCoordinate turns the tool pose into the flange pose for `tool`. With the base
    // frame, only the tool offset changes the pose.
    if (RobotUtilService::user2BaseCoordinate(toolPosition, toolOrientation, frame, tool, flangePosition,
                                              flangeOrientation) != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: ToolPoint to flangePoint failed. waypoint index:%d", index);
        return ErrCode_UserToBaseCoordinateError;
    }
    // IK is seeded with `reference`. readPoses passes the start joints for the first line and the
    // previous line's solved joints for each later line.
    if (RobotUtilService::robotIk(reference, flangePosition, flangeOrientation, pose.flangeWaypoint) !=
        ErrCode_Success) {
        ZARN_LOG(3, "sdk log: Ik failed. waypoint index:%d", index);
        return ErrCode_InverseKinFailed;
    }
    // The tool pose is written only once every step has succeeded. On failure the caller discards
    // `pose`.
    pose.toolPosition = toolPosition;
    pose.toolOrientation = toolOrientation;
    return ErrCode_Success;
}

// Reads every pose of the file into `points`; 0 or the code of the first
// line that fails (the poses before it stay in `points`).
int readPoses(TrackFileReader& reader, const double* startJoint, const ToolInEndDesc& tool,
              std::vector<FlangeAndToolInfo>& points)
{
    // The frame is built once and used for all lines.
    const CoordCalibrateByJointAngleAndTool frame = baseFrame();
    const double* reference = startJoint;
    int index = 0;
    std::string_view text;
    // The loop ends only on End, LineTooLong, ReadError or the first line that fails.
    for (;;) {
        const TrackFileReader::Status status = reader.next(text);
        if (status == TrackFileReader::Status::End) return ErrCode_Success;
        if (status == TrackFileReader::Status::LineTooLong) {
            ZARN_LOG(3, "sdk log: track file line %d is longer than %d bytes.", reader.lineNumber(),
                     static_cast<int>(TrackFileReader::kMaxLineLength));
            return ErrCode_Failed;
        }
        if (status == TrackFileReader::Status::ReadError) {
            ZARN_LOG(3, "sdk log: track file could not be read after line %d.", reader.lineNumber());
            return ErrCode_Failed;
        }
        FlangeAndToolInfo pose;
        // Pre-increment numbers the poses from 1 in the log messages.
        const int result = poseOfLine(text, ++index, frame, tool, reference, pose);
        if (result != ErrCode_Success) return result;
        points.push_back(pose);
        // The pointer is taken after push_back, because push_back may reallocate and leave a
        // pointer taken earlier dangling.
        reference = points.back().flangeWaypoint.jointpos;
    }
}

}  // namespace

int RobotMoveService::HandlePosesFromFile(const char* filePath, const double* startJoint, const ToolInEndDesc& tool,
                                          std::vector<FlangeAndToolInfo>& points)
{
    zr::wayPoint_S start;
    // The start joints must pass forward kinematics and the tool transform before the file is
    // opened. A failure here returns that code and leaves `points` as the caller passed it.
    const int fk = RobotUtilService::robotFk(startJoint, 6, start);
    if (fk != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: robot fk failed");
        return fk;
    }
    zr::wayPoint_S startTool;
    const int toolPose = RobotUtilService::base2BaseAdditionalTool(start, tool, startTool);
    if (toolPose != ErrCode_Success) {
        ZARN_LOG(3, "sdk log: baseToBaseAdditionalTool failed");
        return toolPose;
    }
    TrackFileReader reader(filePath);
    if (!reader.isOpen()) {
        ZARN_LOG(3, "sdk log: track file was not found, path=%s", printable(filePath));
        // When the file is missing, both the caller's vector and the service's waypoint list are
        // emptied.
        points.clear();
        clearWayPointVector();
        return ErrCode_ParamError;
    }
    points.clear();
    // If a line fails, `points` keeps the poses read before it. Only the service's waypoint list
    // is cleared.
    const int result = readPoses(reader, startJoint, tool, points);
    if (result != ErrCode_Success) {
        clearWayPointVector();
        return result;
    }
    // A file with no poses is a success here. sorvikRoadPointHandle turns it into
    // ErrCode_ParamError.
    if (points.empty()) {
        clearWayPointVector();
        return ErrCode_Success;
    }
    ZARN_LOG(0, "waypoint count:%d", static_cast<int>(points.size()));
    return ErrCode_Success;
}

int RobotMoveService::sorvikRoadPointHandle(const char* filePath, const double* startJoint, const ToolInEndDesc& tool,
                                            std::vector<FlangeAndToolInfo>& points, std::vector<int>& splitIndex)
{
    // Both outputs are emptied first, so nothing from an earlier call is left in them.
    points.clear();
    splitIndex.clear();
    const int result = HandlePosesFromFile(filePath, startJoint, tool, points);
    if (result != ErrCode_Success) {
        ZARN_LOG(3, "Process waypoint file Failed");
        return result;
    }
    // Nothing to smooth, split or run.
    if (points.empty()) {
        ZARN_LOG(3, "sdk log: track file holds no poses, path=%s", printable(filePath));
        return ErrCode_ParamError;
    }
    // Smoothing changes the joints, so the stored flange poses no longer match them. They are
    // recomputed before splitAtReversals reads the points.
    smoothPoseTrackJoints(points);
    const int fk = recomputeFlangePoses(points);
    if (fk != ErrCode_Success) return fk;
    // splitIndex receives indices into `points`. runPoseTrackSegments reads consecutive pairs of
    // them as inclusive segment bounds.
    splitAtReversals(points, splitIndex);
    return ErrCode_Success;
}
