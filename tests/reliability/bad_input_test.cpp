// Unusable arguments at the facade: null, negative, out-of-range, non-finite
// and oversized inputs. Each gives a clear code with a log line, sends nothing
// (or, where only the controller can judge a value, a well-formed frame that
// the controller refuses), and never crashes.
//
// Extending: a family adds its rows to badInputRows(); nothing else changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "logcapture.h"
#include "tempfile.h"
#include "reliabilityrig.h"

using namespace zarn_reliability;
namespace zt = zarn_test;

namespace {

// Shared non-finite values. Rows negate kInf where they need negative infinity.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// What a row expects to reach the fake controller once the call returns.
enum class Traffic {
    None,        // refused before anything is sent
    WellFormed,  // the value is the controller's to judge: sent intact, refused by it
};

// One bad-input case: the code the call must return, a log fragment that must appear at level 2 or
// above, the expected traffic, and the call made on the logged-in interface.
struct BadInputRow {
    const char* name;
    int expected;
    const char* logLine;  // a line containing this text is logged (nullptr: none required)
    Traffic traffic;
    std::function<int(ServiceInterface&)> call;
};

// An all-zero waypoint with the identity quaternion. A row breaks exactly one field, so that field
// alone is at fault.
zr::wayPoint_S validWaypoint()
{
    zr::wayPoint_S w;
    std::memset(&w, 0, sizeof(w));
    w.orientation.w = 1.0;
    return w;
}

// A zeroed tool record with only the centre's x and the payload set, so one of the two can carry
// NaN or infinity.
zr::ToolDynamicsParam toolWith(double x, double payload)
{
    zr::ToolDynamicsParam t;
    std::memset(&t, 0, sizeof(t));
    t.positionX = x;
    t.payload = payload;
    return t;
}

// A user frame taught by three postures. Joint j of posture p is 0.1·(p+1) + 0.05·j (posture 1,
// joint 2 is 0.3), and firstJoint overrides posture 0, joint 0 so a row can inject NaN there.
zr::CoordCalibrateByJointAngleAndTool userFrame(int methods, double firstJoint)
{
    zr::CoordCalibrateByJointAngleAndTool c;
    std::memset(&c, 0, sizeof(c));
    c.coordType = 2;  // a user frame taught by three postures
    c.methods = methods;
    for (int p = 0; p < 3; ++p)
        for (int j = 0; j < 6; ++j) c.jointAngleArray[p].jointPos[j] = 0.1 * (p + 1) + 0.05 * j;
    c.jointAngleArray[0].jointPos[0] = firstJoint;
    c.toolDesc.toolInEndOrientation.w = 1.0;
    return c;
}

// A zeroed tool description whose orientation is the identity quaternion.
zr::ToolInEndDesc identityTool()
{
    zr::ToolInEndDesc t;
    std::memset(&t, 0, sizeof(t));
    t.toolInEndOrientation.w = 1.0;
    return t;
}

// Matches any log line containing "parameter error", the shared wording of the generic 10002
// refusal.
const char* const kParamError = "parameter error";
const char* const kNotFiniteMove = "sdk log: Move request with a waypoint that is not finite, not sent.";
const char* const kNotFinitePeripheral = "sdk log: peripheral setting is not a finite number, not sent.";
// A path under a directory that is not expected to exist, so opening it fails.
const char* const kMissingFile = "/nonexistent-zarn-dir/track.txt";

// Track files with one unusable line each, kept for the whole run.
const char* nanJointFile()
{
    // A function-local static: created on first use and kept until the program exits, so the path
    // stays valid for every row. The second line holds nan as joint 2.
    static const zt::TempFile file("0.1,0.2,0.3,0.4,0.5,0.6\n0.1,nan,0.3,0.4,0.5,0.6\n");
    return file.c_str();
}
const char* nanPoseFile()
{
    // The first pose line has nan as its second coordinate.
    static const zt::TempFile file("400 nan 300 180 0 90\n400 100 300 180 0 90\n");
    return file.c_str();
}

// The arrays are static so that capture-less lambdas can still point at them after this function
// returns. The Pos and Ori values are captured by copy where rows need them.
std::vector<BadInputRow> badInputRows()
{
    // These are real buffers, so the negative-count rows are refused for the count alone, not for
    // a null pointer.
    static zr::JointStatus statuses[6];
    static zr::JointCommonData commonData[6];
    static unsigned char bytes[4] = {1, 2, 3, 4};
    static double joints[6] = {0, 0, 0, 0, 0, 0};
    static double nanJoints[6] = {0, kNaN, 0, 0, 0, 0};
    static double infJoints[6] = {0, 0, kInf, 0, 0, 0};
    const zr::Pos origin{0.4, 0.1, 0.3};
    const zr::Ori upright{1, 0, 0, 0};
    const zr::Pos nanPos{kNaN, 0, 0};
    const zr::Ori infOri{kInf, 0, 0, 0};

    return {
        /* ---- controller state and control ---- */
        {"joint status into a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceGetRobotJointStatus(nullptr, 6); }},
        {"joint status with a negative count", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceGetRobotJointStatus(statuses, -1); }},
        {"ORPE errors from a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetRobotOrpeError(nullptr, 3); }},
        {"ORPE errors with a negative length", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetRobotOrpeError(bytes, -5); }},
        {"corrected waypoint of NaN joints", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             // Only joint 3 of the input is NaN; the output is a valid waypoint. The refusal must
             // come before any request.
             zr::wayPoint_S in = validWaypoint(), out = validWaypoint();
             in.jointpos[3] = kNaN;
             return r.robotServiceGetCorrectedWaypoint(in, out);
         }},
        {"corrected waypoint of an infinite position", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::wayPoint_S in = validWaypoint(), out = validWaypoint();
             in.cartPos.z = -kInf;
             return r.robotServiceGetCorrectedWaypoint(in, out);
         }},
        {"start-up with a NaN tool centre", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::ROBOT_SERVICE_STATE state = zr::ROBOT_SERVICE_READY;
             // The start-up rows differ only in the non-finite field of the tool and in the last
             // flag; state is just the output argument.
             return r.rootServiceRobotStartup(toolWith(kNaN, 1.0), 6, true, true, 1000, state, false);
         }},
        {"start-up with an infinite payload", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::ROBOT_SERVICE_STATE state = zr::ROBOT_SERVICE_READY;
             return r.rootServiceRobotStartup(toolWith(0.0, kInf), 6, true, true, 1000, state, true);
         }},
        {"control command outside the enumeration", 10023, "Response return false", Traffic::WellFormed,
         [](ServiceInterface& r) { return r.rootServiceRobotControl(static_cast<zr::RobotControlCommand>(999)); }},
        {"work mode outside the enumeration", 10023, "Response return false", Traffic::WellFormed,
         [](ServiceInterface& r) { return r.robotServiceSetRobotWorkMode(static_cast<zr::RobotWorkMode>(-7)); }},

        /* ---- controller parameters ---- */
        {"tool dynamics with a NaN centre", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetToolDynamicsParam(toolWith(kNaN, 1.0)); }},
        {"tool dynamics with an infinite payload", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetToolDynamicsParam(toolWith(0.0, -kInf)); }},
        {"joint offsets with a NaN", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             // Six offsets with the third one NaN.
             zr::RobotJointOffset offset = {0, 0, kNaN, 0, 0, 0};
             return r.robotServiceSetRobotJointOffset(offset);
         }},
        {"joint common data into a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceGetJointCommonData(nullptr, 6); }},
        {"joint common data with a negative count", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceGetJointCommonData(commonData, -2); }},
        {"firmware block from a null pointer", 10005, "sdk log: Make RobotCmd_updateRobotBoardFirmware request failed.",
         Traffic::None,
         [](ServiceInterface& r) {
             // A null data block with a length of 16 fails while the request is being built: code
             // 10005, not the 10002 parameter error.
             return r.robotServiceUpdateRobotBoardFirmware(zr::update_master_board_firmware_trans_data, nullptr, 16);
         }},
        {"collision class out of range", 10023, "Setting the robot collision level failed", Traffic::WellFormed,
         [](ServiceInterface& r) { return r.robotServiceSetRobotCollisionClass(-1); }},
        {"gain of joint -1", 10023, "Response return false", Traffic::WellFormed,
         [](ServiceInterface& r) { return r.robotServiceSetJointParam_PosP(-1, 10); }},
        {"flash save of joint 99", 10023, "Response return false", Traffic::WellFormed,
         [](ServiceInterface& r) { return r.robotServiceJointSaveDataFlash(99); }},

        /* ---- kinematics ---- */
        {"forward kinematics of a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             // The forward-kinematics rows show that a null array, a negative count and NaN joints
             // are each refused with 10002 before any frame is sent.
             zr::wayPoint_S w = validWaypoint();
             return r.robotServiceRobotFk(nullptr, 6, w);
         }},
        {"forward kinematics with a negative count", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::wayPoint_S w = validWaypoint();
             return r.robotServiceRobotFk(joints, -6, w);
         }},
        {"forward kinematics of NaN joints", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::wayPoint_S w = validWaypoint();
             return r.robotServiceRobotFk(nanJoints, 6, w);
         }},
        {"inverse kinematics with a null reference", 10002, kParamError, Traffic::None,
         [origin, upright](ServiceInterface& r) {
             // A null reference array is a 10002 parameter error. Infinite reference joints or a
             // NaN position reach the solver instead and come back as 10012 with "call robotIk
             // error".
             zr::wayPoint_S w = validWaypoint();
             return r.robotServiceRobotIk(nullptr, origin, upright, w);
         }},
        {"inverse kinematics with infinite reference joints", 10012, "sdk log: call robotIk error.", Traffic::None,
         [origin, upright](ServiceInterface& r) {
             zr::wayPoint_S w = validWaypoint();
             return r.robotServiceRobotIk(infJoints, origin, upright, w);
         }},
        {"inverse kinematics of a NaN position", 10012, "sdk log: call robotIk error.", Traffic::None,
         [nanPos, upright](ServiceInterface& r) {
             zr::wayPoint_S w = validWaypoint();
             return r.robotServiceRobotIk(joints, nanPos, upright, w);
         }},
        // The all-solutions form reports success with the solutions it found: none.
        {"all inverse solutions of an infinite orientation", 0, nullptr, Traffic::None,
         [origin, infOri](ServiceInterface& r) {
             // The vector starts with two entries, so the row passes only if the call returns 0
             // and also empties it. Otherwise the lambda returns -1, which fails the expectation.
             std::vector<zr::wayPoint_S> all(2);
             const int rc = r.robotServiceRobotIk(origin, infOri, all);
             return all.empty() ? rc : -1;
         }},

        /* ---- orientation and frame transforms ---- */
        {"matrix to quaternion of a null matrix", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             // The output quaternion is preset to the identity; the null matrix alone is at fault.
             zr::Ori q{1, 0, 0, 0};
             return r.robotServiceOriMatrixToQuaternion(nullptr, q);
         }},
        {"quaternion to RPY of a NaN quaternion", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::Rpy rpy{0, 0, 0};
             return r.quaternionToRPY(zr::Ori{kNaN, 0, 0, 0}, rpy);
         }},
        {"RPY to quaternion of an infinite angle", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::Ori q{1, 0, 0, 0};
             return r.RPYToQuaternion(zr::Rpy{0, kInf, 0}, q);
         }},
        {"base to user frame of a NaN position", 10016, "baseToUserCoordinate", Traffic::None,
         [nanPos, upright](ServiceInterface& r) {
             // The two frame transforms report their own codes, 10016 and 10017, and log their
             // names rather than the generic message.
             zr::Pos p{0, 0, 0};
             zr::Ori o{1, 0, 0, 0};
             return r.baseToUserCoordinate(nanPos, upright, userFrame(0, 0.1), identityTool(), p, o);
         }},
        {"user to base frame of an infinite orientation", 10017, "userToBaseCoordinate", Traffic::None,
         [origin, infOri](ServiceInterface& r) {
             zr::Pos p{0, 0, 0};
             zr::Ori o{1, 0, 0, 0};
             return r.userToBaseCoordinate(origin, infOri, userFrame(0, 0.1), identityTool(), p, o);
         }},
        {"base to base with a tool of infinite orientation", 10002, kParamError, Traffic::None,
         [origin, upright, infOri](ServiceInterface& r) {
             // A valid tool except for an infinite orientation.
             zr::ToolInEndDesc tool = identityTool();
             tool.toolInEndOrientation = infOri;
             zr::Pos p{0, 0, 0};
             zr::Ori o{1, 0, 0, 0};
             return r.baseToBaseAdditionalTool(origin, upright, tool, p, o);
         }},
        {"end to tool orientation of a NaN quaternion", 10002, kParamError, Traffic::None,
         [upright](ServiceInterface& r) {
             zr::Ori tool{kNaN, 0, 0, 0};
             zr::Ori out{1, 0, 0, 0};
             return r.endOrientation2ToolOrientation(tool, upright, out);
         }},

        /* ---- calibration ---- */
        {"user frame calibration into null arrays", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceUserCoordinateCalibration(userFrame(0, 0.1), nullptr, nullptr, nullptr); }},
        {"user frame check of NaN joints", 10002, "sdk log: CoordCalibrateTypeConvert Fk failed.", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceCheckUserCoordinate(userFrame(0, kNaN)); }},
        {"tool calibration from no points", 10014, "toolCalibration", Traffic::None,
         [](ServiceInterface& r) {
             // Empty point lists give 10014 with a log line naming toolCalibration.
             zr::ToolInEndDesc tool = identityTool();
             return r.robotServiceToolCalibration({}, {}, zr::ToolOriCalibrateMathod_xOxy, tool);
         }},
        {"tool calibration with a method out of range", 10014, "toolCalibration", Traffic::None,
         [](ServiceInterface& r) {
             zr::ToolInEndDesc tool = identityTool();
             // Four valid points, so the refusal comes from method 99 alone.
             std::vector<zr::wayPoint_S> points(4, validWaypoint());
             return r.robotServiceToolCalibration(points, points, static_cast<zr::ToolKinematicsOriCalibrateMathod>(99),
                                                  tool);
         }},

        /* ---- motion ---- */
        {"joint move to a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceJointMove(static_cast<double*>(nullptr), false); }},
        {"joint move to NaN joints", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceJointMove(nanJoints, true); }},
        {"joint move with a profile to infinite joints", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             // A zeroed profile; only the infinite joint array is at fault.
             zr::MoveProfile_t profile;
             std::memset(&profile, 0, sizeof(profile));
             return r.robotServiceJointMove(profile, infJoints, false);
         }},
        {"joint move to a waypoint with a NaN position", 10002, kNotFiniteMove, Traffic::None,
         [](ServiceInterface& r) {
             // Moves to a waypoint log kNotFiniteMove, not the generic parameter-error line.
             zr::wayPoint_S w = validWaypoint();
             w.cartPos.y = kNaN;
             return r.robotServiceJointMove(w, true);
         }},
        {"line move to a waypoint of infinite joints", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::wayPoint_S w = validWaypoint();
             w.jointpos[5] = -kInf;
             return r.robotServiceLineMove(w, false);
         }},
        {"line move to a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceLineMove(static_cast<double*>(nullptr), true); }},
        {"follow-mode move to a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceFollowModeJointMove(nullptr); }},
        {"global waypoint of a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceAddGlobalWayPoint(static_cast<const double*>(nullptr)); }},
        {"global waypoint with a NaN orientation", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::wayPoint_S w = validWaypoint();
             w.orientation.x = kNaN;
             return r.robotServiceAddGlobalWayPoint(w);
         }},
        {"track move of an unknown kind with no waypoints", 10022, "sdk log: Number of waypoints less than 3.",
         Traffic::None,
         [](ServiceInterface& r) {
             // The global list is cleared first, so the waypoint count is zero whatever earlier
             // rows left. The refusal then comes from having fewer than three waypoints, with code
             // 10022.
             r.robotServiceClearGlobalWayPointVector();
             return r.robotServiceTrackMove(static_cast<zr::move_track>(99), true);
         }},
        // The mode travels as an enumeration of the wire schema: one it lacks cannot be encoded.
        {"teach jog of an unknown mode", 10005, "sdk log: Create robotTeachStart request failed.", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceTeachStart(static_cast<zr::teach_mode>(99), true); }},
        {"rotate move about a null axis", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceRotateMove(userFrame(0, 0.1), nullptr, 0.5, true); }},
        {"rotate move by a NaN angle", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             // The axis is finite, so only the NaN angle is at fault.
             const double axis[3] = {0, 0, 1};
             return r.robotServiceRotateMove(userFrame(0, 0.1), axis, kNaN, false);
         }},
        {"target position that is NaN", 10002, kParamError, Traffic::None,
         [nanPos](ServiceInterface& r) {
             return r.robotMoveLineToTargetPosition(userFrame(0, 0.1), nanPos, identityTool(), true);
         }},
        {"relative target with an infinite offset", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::MoveRelative relative;
             // Defaults are filled in first, then one offset is set to infinity. The float
             // conversion keeps it infinite.
             ServiceInterface::initMoveRelativeDataType(relative);
             relative.relativePosition[1] = static_cast<float>(kInf);
             return r.robotMoveJointToTargetPositionByRelative(userFrame(0, 0.1), relative, false);
         }},
        {"joints for a target position into a null array", 10002, kParamError, Traffic::None,
         [origin](ServiceInterface& r) {
             return r.getJointAngleByTargetPositionKeepCurrentOri(userFrame(0, 0.1), origin, identityTool(), nullptr);
         }},
        {"CAN-bus position of a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetRobotPosData2Canbus(static_cast<double*>(nullptr)); }},
        {"CAN-bus positions with a NaN waypoint", 10002, kNotFiniteMove, Traffic::None,
         [](ServiceInterface& r) {
             // Two waypoints; only the second has a NaN joint.
             std::vector<zr::wayPoint_S> points(2, validWaypoint());
             points[1].jointpos[0] = kNaN;
             return r.robotServiceSetRobotPosData2Canbus(points);
         }},
        {"line acceleration limit NaN", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetGlobalMoveEndMaxLineAcc(kNaN); }},
        // The one refusal that stays silent by design; the code is clear on its own.
        {"joint velocity limit infinite", 10002, nullptr, Traffic::None,
         [](ServiceInterface& r) {
             // The record is not zeroed, but the loop sets every joint entry, so index 2 is the
             // only non-finite value.
             zr::JointVelcAccParam v;
             for (double& j : v.jointPara) j = 1.0;
             v.jointPara[2] = kInf;
             return r.robotServiceSetGlobalMoveJointMaxVelc(v);
         }},
        {"blend radius NaN", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetGlobalBlendRadius(static_cast<float>(kNaN)); }},
        {"arrival-ahead distance NaN", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetArrivalAheadDistanceMode(kNaN); }},
        {"track playback cycle infinite", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetTrackPlaybackCycle(kInf); }},
        {"move offset with a NaN orientation", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::MoveRelative relative;
             ServiceInterface::initMoveRelativeDataType(relative);
             // Only the NaN quaternion component is at fault; the offset itself is enabled.
             relative.ena = true;
             relative.relativeOri.w = kNaN;
             return r.robotServiceSetMoveRelativeParam(relative);
         }},
        {"teach frame of NaN postures", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetTeachCoordinateSystem(userFrame(0, kNaN)); }},
        {"move tool with an infinite position", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             zr::ToolInEndDesc tool = identityTool();
             // Only the tool's z position is infinite.
             tool.toolInEndPosition.z = kInf;
             return r.robotServiceSetToolKinematicsParam(tool);
         }},

        /* ---- offline and pose-file tracks ---- */
        {"offline track from a null path", 10002, "sdk log: file not exist.", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceOfflineTrackWaypointAppend(static_cast<const char*>(nullptr)); }},
        {"offline track from a missing file", 10002, "sdk log: file not exist.", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceOfflineTrackWaypointAppend(kMissingFile); }},
        {"offline track file with a NaN angle", 10002, "a value is not finite", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceOfflineTrackWaypointAppend(nanJointFile()); }},
        {"offline track of 5001 waypoints", 10002, "at most 5000 per call", Traffic::None,
         [](ServiceInterface& r) {
             // One waypoint over the 5000-per-call limit. Every waypoint is valid, so the count
             // alone is refused.
             return r.robotServiceOfflineTrackWaypointAppend(std::vector<zr::wayPoint_S>(5001, validWaypoint()));
         }},
        {"offline track with an infinite waypoint", 10002, kNotFiniteMove, Traffic::None,
         [](ServiceInterface& r) {
             // The first two waypoints are valid; the third has an infinite x.
             std::vector<zr::wayPoint_S> points(3, validWaypoint());
             points[2].cartPos.x = kInf;
             return r.robotServiceOfflineTrackWaypointAppend(points);
         }},
        {"excitation trajectory without a file name", 10002, "without a track file name", Traffic::None,
         [](ServiceInterface& r) { return r.startupOfflineExcitTrajService(nullptr, zr::Dyn_identify_traj_robot, 0, true); }},
        {"poses from a null path", 10002, "track file was not found, path=(null)", Traffic::None,
         [](ServiceInterface& r) {
             // A null path is logged literally as "(null)" in the not-found line.
             zr::ToolInEndDesc tool = identityTool();
             std::vector<ServiceInterface::FlangeAndToolInfo> points;
             return r.HandlePosesFromFile(nullptr, joints, tool, points);
         }},
        {"poses from a missing file", 10002, "track file was not found", Traffic::None,
         [](ServiceInterface& r) {
             zr::ToolInEndDesc tool = identityTool();
             std::vector<ServiceInterface::FlangeAndToolInfo> points;
             return r.HandlePosesFromFile(kMissingFile, joints, tool, points);
         }},
        {"poses from a null start posture", 10002, "sdk log: robot fk failed", Traffic::None,
         [](ServiceInterface& r) {
             zr::ToolInEndDesc tool = identityTool();
             std::vector<ServiceInterface::FlangeAndToolInfo> points;
             // A null start posture fails at the forward-kinematics step, which is what the log
             // line names.
             return r.HandlePosesFromFile(nanPoseFile(), nullptr, tool, points);
         }},
        {"pose file with a NaN coordinate", 10001, "is not a pose", Traffic::None,
         [](ServiceInterface& r) {
             zr::ToolInEndDesc tool = identityTool();
             // A pose line with a NaN coordinate gives 10001 ("is not a pose"), unlike the 10002
             // of the other pose-file rows.
             return r.moveSorvikTrack(nanPoseFile(), joints, tool);
         }},
        {"pose-file track from a null path", 10002, "track file was not found", Traffic::None,
         [](ServiceInterface& r) {
             zr::ToolInEndDesc tool = identityTool();
             return r.moveSorvikTrack(nullptr, joints, tool);
         }},
        {"pose-file track from NaN start joints", 10002, "sdk log: robot fk failed", Traffic::None,
         [](ServiceInterface& r) {
             zr::ToolInEndDesc tool = identityTool();
             // The pose file is present, but the NaN start joints fail forward kinematics first.
             return r.moveSorvikTrack(nanPoseFile(), nanJoints, tool);
         }},
        {"pose-file track with none prepared", 10002, "no pose-file track prepared", Traffic::None,
         [](ServiceInterface& r) { return r.moveSorvikTrack(); }},

        /* ---- IO ---- */
        {"board point by an empty name", 10002, "type name mismatch", Traffic::None,
         [](ServiceInterface& r) {
             // Output for the read value. The empty name and the unknown name below are both
             // refused with the same "type name mismatch".
             double v = 0;
             return r.robotServiceGetBoardIOStatus(zr::BoardUserDigitalInput, std::string(), v);
         }},
        {"board point by an unknown name", 10002, "type name mismatch", Traffic::None,
         [](ServiceInterface& r) {
             double v = 0;
             return r.robotServiceGetBoardIOStatus(zr::BoardUserDigitalInput, "NO_SUCH_POINT", v);
         }},
        {"board point of an unknown type", 10002, "type addr mismatch", Traffic::None,
         [](ServiceInterface& r) {
             double v = 0;
             // Type 99 with address 0: the type alone is refused.
             return r.robotServiceGetBoardIOStatus(static_cast<zr::RobotIoType>(99), 0, v);
         }},
        {"board point at a negative address", 10002, "type addr mismatch", Traffic::None,
         [](ServiceInterface& r) {
             double v = 0;
             return r.robotServiceGetBoardIOStatus(zr::BoardUserDigitalInput, -1, v);
         }},
        {"board configuration of an unknown type", 10002, "getBoardIOConfig IO type error", Traffic::None,
         [](ServiceInterface& r) {
             std::vector<zr::RobotIoDesc> out;
             // A configuration request for a single type, -3, which is refused before sending.
             return r.robotServiceGetBoardIOConfig({static_cast<zr::RobotIoType>(-3)}, out);
         }},
        {"board output at an address out of range", 10002, "type addr mismatch", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, 5000, 1.0); }},
        {"board output of an unknown type", 10002, "type invalid", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetBoardIOStatus(static_cast<zr::RobotIoType>(42), 0, 1.0); }},
        {"board analog output NaN", 10002, "IO request field out of range", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, "VO0", kNaN); }},
        {"board analog output infinite", 10002, "IO request field out of range", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, "VO1", -kInf); }},
        {"board output by an unknown name", 10002, "type addr mismatch", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, "NOPE", 1.0); }},
        {"tool output by an empty name", 10002, "setToolDOStatus name not exist", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetToolDOStatus(std::string(), zr::IO_STATUS_ON); }},
        {"tool output at pin 300", 10002, "IO request field out of range", Traffic::None,
         [](ServiceInterface& r) {
             // Pin 300 is refused locally as a request field out of range.
             return r.robotServiceSetToolDOStatus(static_cast<zr::ToolDigitalIOAddr>(300), zr::IO_STATUS_ON);
         }},
        {"tool output level outside the enumeration", 10023, "Response return false", Traffic::WellFormed,
         [](ServiceInterface& r) {
             // A valid pin with level 7: this value is left for the controller to judge, so a
             // frame goes out and the fixture's fallback refusal turns into 10023.
             return r.robotServiceSetToolDOStatus(zr::TOOL_DIGITAL_IO_0, static_cast<zr::IO_STATUS>(7));
         }},
        {"tool point by an unknown name", 10002, "getToolIoStatus name error", Traffic::None,
         [](ServiceInterface& r) {
             double v = 0;
             return r.robotServiceGetToolIoStatus("T_POWER", v);
         }},
        {"tool direction at pin 4", 10002, "setToolDigitalIOType addr error", Traffic::None,
         [](ServiceInterface& r) {
             return r.robotServiceSetToolDigitalIOType(static_cast<zr::ToolDigitalIOAddr>(4), zr::TOOL_IO_OUT);
         }},
        {"tool direction of -1", 10002, "IO request field out of range", Traffic::None,
         [](ServiceInterface& r) {
             return r.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_2, static_cast<zr::ToolIOType>(-1));
         }},
        {"tool supply code 999", 10002, "IO request field out of range", Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetToolPowerVoltageType(static_cast<zr::ToolPowerType>(999)); }},
        {"tool supply and directions out of range", 10002, "IO request field out of range", Traffic::None,
         [](ServiceInterface& r) {
             // Only the second direction, 256, is out of range; the supply and the other
             // directions are valid.
             return r.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_12V, zr::TOOL_IO_IN,
                                                                  static_cast<zr::ToolIOType>(256), zr::TOOL_IO_IN,
                                                                  zr::TOOL_IO_IN);
         }},

        /* ---- conveyor, force control, seam tracking ---- */
        {"force deviation from a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetForceDeviation(nullptr); }},
        {"force stiffness with a NaN", 10002, kNotFinitePeripheral, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetForceControlStiffness(nanJoints); }},
        {"force mass from a null array", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetForceControlMass(nullptr); }},
        {"conveyor velocity NaN", 10002, kNotFinitePeripheral, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetConveyorVelc(kNaN); }},
        {"conveyor system delay infinite", 10002, kNotFinitePeripheral, Traffic::None,
         [](ServiceInterface& r) { return r.robotServiceSetRobotConveyorSystemDelay(kInf); }},
        {"camera calibration with an infinite orientation", 10002, kNotFinitePeripheral, Traffic::None,
         [infOri](ServiceInterface& r) {
             // The camera calibration is checked like a peripheral setting: an infinite
             // orientation gives kNotFinitePeripheral.
             zr::ToolInEndDesc calibration = identityTool();
             calibration.toolInEndOrientation = infOri;
             return r.robotServiceSetRobotCameraCalib(calibration);
         }},
        {"conveyor object at a NaN position", 10002, kNotFinitePeripheral, Traffic::None,
         [nanPos, upright](ServiceInterface& r) {
             // An object with id 7 at a NaN position, with a valid orientation.
             return r.robotServiceAppendObject2ConveyorTrackQueue(nanPos, upright, 7);
         }},
        {"conveyor direction outside the controller's codes", 10023, "Response return false", Traffic::WellFormed,
         [](ServiceInterface& r) { return r.robotServiceSetConveyorDir(-5); }},
        {"seam tracking towards a NaN waypoint", 10002, kParamError, Traffic::None,
         [](ServiceInterface& r) {
             // Both road points start valid; only the next point's z is NaN, giving the generic
             // parameter error.
             zr::SeamTracking seam;
             std::memset(&seam, 0, sizeof(seam));
             seam.currentRoadPoint = validWaypoint();
             seam.nextRoadPoint = validWaypoint();
             seam.nextRoadPoint.cartPos.z = kNaN;
             return r.robotServiceSetSeamTrackingParameters(seam);
         }},
    };
}

// Logs in once per test and answers every unscripted command with common result 2. The rows
// expecting 10023 rely on this refusal.
class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scriptLogin(fake);
        // The controller refuses whatever it is not scripted for.
        fake.setFallback([](const zt::Frame& f) { return zt::Replies{zt::Reply(f.commandType, zt::commonResult(2))}; });
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
    }
    // Logs out, so the fake controller can be torn down without a session still open.
    void TearDown() override { robot.robotServiceLogout(); }

    FakeController fake;
    ServiceInterface robot;
};

TEST_F(BadInputTest, EveryOperationRefusesUnusableArgumentsClearly)
{
    // Each row gets cleared frames and its own LogCapture, so neither frames nor log lines from
    // earlier rows can satisfy its checks.
    for (const BadInputRow& row : badInputRows()) {
        SCOPED_TRACE(row.name);
        fake.clearFrames();
        zt::LogCapture log;
        EXPECT_EQ(row.call(robot), row.expected);

        if (row.logLine != nullptr) {
            bool logged = false;
            for (const auto& line : log.lines())
                if (line.first >= 2 && line.second.find(row.logLine) != std::string::npos) logged = true;
            EXPECT_TRUE(logged) << "no level 2+ line containing \"" << row.logLine << "\"";
        }

        // Gives any frame the call sent time to reach the fake before the frames are counted, so a
        // late frame is still seen by a None row.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto sent = fake.frames();
        if (row.traffic == Traffic::None) {
            EXPECT_TRUE(sent.empty()) << sent.size() << " frames sent, first of type " << sent.front().commandType;
        } else {
            EXPECT_FALSE(sent.empty());
        }
        // Whatever went out was a whole, well-formed frame.
        EXPECT_EQ(fake.skippedByteCount(), 0u);
        bool up = false;
        // The session must still be up after each row, because later rows depend on the same
        // login.
        robot.robotServiceGetConnectStatus(up);
        EXPECT_TRUE(up);
    }
}

// No fixture: the login itself is given bad arguments on a fresh interface.
TEST(BadInputLogin, NullOutOfRangeAndOversizedLoginArguments)
{
    FakeController fake;
    scriptLogin(fake);
    ServiceInterface robot;
    zt::LogCapture log;

    // A null host, user or password returns 10002, and each logs the same line once, hence the
    // count of 3.
    EXPECT_EQ(robot.robotServiceLogin(nullptr, fake.port(), "u", "p"), 10002);
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), nullptr, "p"), 10002);
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", nullptr), 10002);
    EXPECT_EQ(log.count("sdk log: Login parameter error: null host, user name or password."), 3);
    // Port -1, port 70000 (above 65535) and an empty host each fail to connect with 10003, and the
    // fake never accepts a connection.
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", -1, "u", "p"), 10003);
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", 70000, "u", "p"), 10003);
    EXPECT_EQ(robot.robotServiceLogin("", fake.port(), "u", "p"), 10003);
    EXPECT_EQ(log.count("sdk log: Login service connect server failed."), 3);
    EXPECT_EQ(fake.acceptedCount(), 0);

    // A password larger than any frame: the request is refused, nothing is written.
    const std::string huge(5 * 1024 * 1024, 'p');
    // A 5 MiB password fails encoding with 10008 and is logged within 100 ms; the fake receives no
    // bytes.
    EXPECT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", huge.c_str()), 10008);
    EXPECT_TRUE(log.waitFor("sdk log: encode and send request failed.", std::chrono::milliseconds(100)));
    EXPECT_EQ(fake.byteCount(), 0u);
    robot.robotServiceLogout();

    // Registering null callbacks is how they are removed: accepted.
    EXPECT_EQ(robot.robotServiceRegisterRobotEventInfoCallback(nullptr, nullptr), 0);
    // A null callback is accepted even with a non-null user argument.
    EXPECT_EQ(robot.robotServiceRegisterRealTimeJointStatusCallback(nullptr, &fake), 0);
    EXPECT_EQ(robot.robotServiceRegisterMovepStepNumNotifyCallback(nullptr, nullptr), 0);
    // A code outside the enumeration gives an empty description.
    EXPECT_EQ(robot.getErrDescByCode(static_cast<zr::RobotErrorCode>(-1)), "");

    // After all the refusals, a normal login on the same interface still succeeds.
    ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
    robot.robotServiceLogout();
}

}  // namespace
