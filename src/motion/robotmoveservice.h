#ifndef ZARN_ROBOTMOVESERVICE_H
#define ZARN_ROBOTMOVESERVICE_H

#include <string>
#include <vector>

#include "codec/codecrecords.h"
#include "communication/communicationmatetype.h"
#include "motion/movesettings.h"
#include "zarnrobottypes.h"

class RobotControlServices;

// What moveBaseService starts.
enum RobotMoveClass : int {
    RobotMoveClass_Move = 0,             // command 22 from a profile and waypoints
    RobotMoveClass_OfflineTrack = 1,     // command 73, the uploaded offline track
    RobotMoveClass_OfflineExcitTraj = 2  // command 78, the stored excitation trajectory
};

// The excitation trajectory that RobotMoveClass_OfflineExcitTraj starts.
struct offlineTrackRecognition {
    std::string trackFile;
    int type;
    int subtype;
};

// Motion: the process-wide move settings and profile assembly, moves with
// their blocking waits, teach jogging and move control, the small motion
// commands, and the relative and target-position moves. Every request goes
// through the controller link it is given.
//
// The settings and the global waypoint list are shared by every instance and
// every thread. Each is guarded by a lock, and a motion call assembles its
// profile from one copy of the settings, so a setting written by another
// thread is seen either whole or not at all.
class RobotMoveService {
public:
    typedef CommunicationMateType::CommunicationCommandType CommandType;

    explicit RobotMoveService(RobotControlServices* robotControlServices);
    RobotMoveService(const RobotMoveService&) = delete;
    RobotMoveService& operator=(const RobotMoveService&) = delete;

    /* ---------- global settings (robotmoveservice_settings.cpp) ---------- */
    // Resets everything but the tool and the jerk ratio; returns 0.
    static int initMoveProfile();
    // Every value in (0, 167.55...] rad/s^2, else 10002 and nothing stored.
    static int setMoveJointMaxAcc(const zarn_robot_namespace::JointVelcAccParam& acc);
    // Every value in (0, 8.7268...] rad/s, else 10002 and nothing stored.
    static int setMoveJointMaxVelc(const zarn_robot_namespace::JointVelcAccParam& velc);
    static void getMoveJointMaxAcc(zarn_robot_namespace::JointVelcAccParam& acc);
    static void getMoveJointMaxVelc(zarn_robot_namespace::JointVelcAccParam& velc);
    static int setMoveEndMaxLineAcc(double value);    // (0, 80.01]
    static int setMoveEndMaxLineVelc(double value);   // (0, 5.01]
    static int setMoveEndMaxAngleAcc(double value);   // (0, 3.1417...]
    static int setMoveEndMaxAngleVelc(double value);  // (0, 3.1417...]
    static void getMoveEndMaxLineAcc(double& value);
    static void getMoveEndMaxLineVelc(double& value);
    static void getMoveEndMaxAngleAcc(double& value);
    static void getMoveEndMaxAngleVelc(double& value);
    static int setJerkAccRatio(double ratio);  // [0, 1.00001)
    static void getJerkAccRatio(double& ratio);
    static int setBlendRadius(float radius);  // (0, 0.0501)
    static float getBlendRadius();
    static void setCircularLoopTimes(int times);
    static int getCircularLoopTimes();
    static void setTrackPlaybackCycle(double cycle);
    static double getTrackPlaybackCycle();
    static int setNoArrivalAhead();
    static int setArrivalAheadDistanceMode(double distance);
    static int setArrivalAheadTimeMode(double time);
    static int setArrivalAheadBlendDistanceMode(double distance);
    static int setMoveProfileRelativeParam(const zarn_robot_namespace::MoveRelative& relative);
    static int setMoveProfileRelativeParam(const zarn_robot_namespace::MoveRelative& relative,
                                           const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord);
    static int setTeachCoordinateSystem(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame);
    static int setMoveProfileToolParam(const zarn_robot_namespace::ToolInEndDesc& tool);
    static int setMoveProfileToolParamIsNone();
    static int getMoveProfileToolParam(zarn_robot_namespace::ToolInEndDesc& tool);
    static void setEnableIterIk(bool enable);
    // A copy of every setting, taken at once.
    static MoveSettings moveSettingsSnapshot();

    /* ---------- global waypoint list (robotmoveservice_settings.cpp) ---------- */
    static void clearWayPointVector();
    // 10022 and nothing added once the list holds 24000 points.
    static int addWayPoint(const zarn_robot_namespace::wayPoint_S& waypoint);
    // Forward kinematics of the six angles, then addWayPoint; 10002 for a null array.
    static int addWayPoint(const double* jointAngle);
    static void getWayPointVector(std::vector<zarn_robot_namespace::wayPoint_S>& waypoints);

    /* ---------- profile assembly (robotmoveservice_profile.cpp) ---------- */
    static void initDefaultMoveProfile(RobotMoveProfile& profile);
    static bool checkIsJointTypeTrack(int moveMode, int subMoveMode);
    static void getCurrentMoveProfileRemoveOffset(move_mode moveMode, zarn_robot_namespace::move_track subMoveMode,
                                                  zarn_robot_namespace::teach_mode teachMode,
                                                  RobotMoveProfile& profile);
    static int modifyOffsetProfileByWaypointAndGlobalOffset(zarn_robot_namespace::wayPoint_S waypoint,
                                                            RobotMoveProfile& profile);
    // Both steps above from one copy of the settings: what every move sends.
    static void getCurrentMoveProfileWithGlobalOffset(move_mode moveMode,
                                                      zarn_robot_namespace::move_track subMoveMode,
                                                      zarn_robot_namespace::teach_mode teachMode,
                                                      const zarn_robot_namespace::wayPoint_S& reference,
                                                      RobotMoveProfile& profile);
    static void MoveProfileConvert(move_mode moveMode, zarn_robot_namespace::wayPoint_S& target,
                                   const zarn_robot_namespace::MoveProfile_t& moveProfile, RobotMoveProfile& profile);
    static int userCoordRelativeToBaseCoordRelative(
        zarn_robot_namespace::wayPoint_S& target, const zarn_robot_namespace::MoveRelative& relative,
        const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
        zarn_robot_namespace::MoveRelative& out);

    /* ---------- moves and the blocking wait (robotmoveservice_execution.cpp) ---------- */
    int moveProfileAndWaypointsFormatCommunication(CommandType command, const RobotMoveProfile& profile,
                                                   const std::vector<zarn_robot_namespace::wayPoint_S>& waypoints);
    // Starts a move; with isBlock waits, without a time-out, until an event ends
    // it and maps that event: 22 -> 0, 27 -> 10004, 26 -> 20026, 1001-1299 and
    // 2001-2999 -> 20000 + type, 8 (collision) -> 20008, 1300 -> 21300, other
    // -> 21301. eventType receives the event (1000 when none was read).
    int moveBaseService(RobotMoveClass moveClass, const RobotMoveProfile& profile,
                        const std::vector<zarn_robot_namespace::wayPoint_S>& waypoints, int& eventType, bool isBlock);
    int robotMoveService(const RobotMoveProfile& profile,
                         const std::vector<zarn_robot_namespace::wayPoint_S>& waypoints, int& eventType,
                         bool isBlock);
    int robotJointMove(zarn_robot_namespace::wayPoint_S& target, bool isBlock);
    int robotJointMove(const double* jointAngle, bool isBlock);
    int robotJointMove(const zarn_robot_namespace::MoveProfile_t& moveProfile, zarn_robot_namespace::wayPoint_S& target,
                       bool isBlock);
    int robotJointMove(const zarn_robot_namespace::MoveProfile_t& moveProfile, const double* jointAngle, bool isBlock);
    int robotLineMove(zarn_robot_namespace::wayPoint_S& target, bool isBlock);
    // Writes the forward kinematics of the target's joints into its pose first.
    int robotLineMoveToJointsOf(zarn_robot_namespace::wayPoint_S& target, bool isBlock);
    int robotLineMove(const double* jointAngle, bool isBlock);
    int robotLineMove(const zarn_robot_namespace::MoveProfile_t& moveProfile, zarn_robot_namespace::wayPoint_S& target,
                      bool isBlock);
    int robotLineMove(const zarn_robot_namespace::MoveProfile_t& moveProfile, const double* jointAngle, bool isBlock);
    int robotFollowModeJointMove(zarn_robot_namespace::wayPoint_S& target);
    int robotFollowModeJointMove(const double* jointAngle);
    // Needs at least 3 points in the global waypoint list (else 10022, nothing sent).
    int robotTrackMove(zarn_robot_namespace::move_track subMoveMode, bool isBlock);

    /* ---------- teach jogging and move control (robotmoveservice_control.cpp) ---------- */
    int robotTeachStart(zarn_robot_namespace::teach_mode mode, bool direction);
    int robotTeachMove(const RobotMoveProfile& profile,
                       const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame);
    int robotTeachStop();
    // Commands other than slow stop, pause and continue send nothing and give 0.
    int robotMoveControl(zarn_robot_namespace::RobotMoveControlCommand cmd);
    int robotMoveFastStop();
    // withBoardEvent: the slow stop that also raises the interface board's
    // event (134), carried out like the slow stop (completion event 6 or 44,
    // refusal 11025); without it, robotMoveControl(RobotMoveSlowStop).
    int robotMoveSlowStop(bool withBoardEvent);

    /* ---------- small motion commands (robotmoveservice_commands.cpp) ---------- */
    int enterTcp2CanbusMode();
    int leaveTcp2CanbusMode();
    int setRobotPosData2Canbus(const std::vector<zarn_robot_namespace::wayPoint_S>& waypoints);
    int enterRobotReduceMode();
    int exitRobotReduceMode();
    int setJointRangeOfMotion(const zarn_robot_namespace::JointRangeOfMotion& range);
    // A reply of fewer than 13 values leaves range unchanged and gives 10010.
    int getJointRangeOfMotion(zarn_robot_namespace::JointRangeOfMotion& range);
    int setWeaveMoveParameters(const zarn_robot_namespace::WeaveMove& weave);
    int setRegulateSpeedModeConfigService(const zarn_robot_namespace::RegulateSpeedModeConfig_t& config);
    int getRegulateSpeedModeConfigService(zarn_robot_namespace::RegulateSpeedModeConfig_t& config);
    int enableRegulateSpeedModeService(bool enable);

    /* ---------- relative and target-position moves (robotmoveservice_relative.cpp) ---------- */
    // Current waypoint from the joint angles of command 10, resp. 114.
    int getCurrnetRoadPoint(zarn_robot_namespace::wayPoint_S& waypoint);
    int getRoadPointFromController(zarn_robot_namespace::wayPoint_S& waypoint);
    static int getTargetWaypointByRelative(const zarn_robot_namespace::wayPoint_S& current,
                                           const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame,
                                           const zarn_robot_namespace::ToolInEndDesc& tool,
                                           const zarn_robot_namespace::MoveRelative& relative,
                                           zarn_robot_namespace::wayPoint_S& target);
    int robotMoveToTargetPositionByRelative(move_mode mode,
                                            const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame,
                                            const zarn_robot_namespace::ToolInEndDesc& tool,
                                            const zarn_robot_namespace::MoveRelative& relative, bool isBlock);
    static int getTargetWaypointByPosition(const zarn_robot_namespace::wayPoint_S& current,
                                           const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame,
                                           const zarn_robot_namespace::Pos& position,
                                           const zarn_robot_namespace::ToolInEndDesc& tool,
                                           zarn_robot_namespace::wayPoint_S& target);
    int getJointAngleByTargetPositionKeepCurrentOri(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame,
                                                    const zarn_robot_namespace::Pos& position,
                                                    const zarn_robot_namespace::ToolInEndDesc& tool,
                                                    zarn_robot_namespace::wayPoint_S& target);
    int robotMoveToTargetPositionByPosition(move_mode mode,
                                            const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame,
                                            const zarn_robot_namespace::Pos& position,
                                            const zarn_robot_namespace::ToolInEndDesc& tool, bool isBlock);
    // A line move that turns about rotateAxis (given in frame) through the
    // current tool point by angle; 10002 for a null axis.
    int robotLineRotateMove(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& frame,
                            const double* rotateAxis, double angle, bool isBlock);

    /* ---------- the excitation trajectory started by RobotMoveClass_OfflineExcitTraj ---------- */
    static void setOfflineTrackRecognition(const offlineTrackRecognition& recognition);
    static offlineTrackRecognition getOfflineTrackRecognition();

    /* ---------- offline tracks (robotmoveservice_offlinetrack.cpp) ---------- */
    static constexpr std::size_t kMaxOfflineTrackAppend = 5000;  // points per request
    static constexpr std::size_t kOfflineTrackFileBatch = 2000;  // points per request from a file
    // Appends to the track kept on the controller; more than 5000 points give
    // 10002 and nothing is sent.
    int offlineTrackWaypointAppend(const std::vector<zarn_robot_namespace::wayPoint_S>& waypoints);
    // A joint-angle file (rules in jointanglefile.h), checked whole before
    // anything is sent, then uploaded in requests of 2000 points. 10002 for a
    // file that cannot be opened or breaks the rules, 10001 for an empty or
    // unreadable one; otherwise the code of the last request sent.
    int offlineTrackWaypointAppend(const char* filePath);
    int offlineTrackWaypointClear();
    int offlineTrackStartupBaseService();
    // Starts the uploaded track through moveBaseService.
    int offlineTrackMoveStartupService(bool isBlock);
    int offlineTrackMoveStop();
    // One position from six joint angles; 10002 for a null array.
    int setRobotPosData2Canbus(const double* jointAngle);
    // Stores the trajectory, then starts it through moveBaseService; 10002 for
    // a null file name, nothing stored or sent.
    int startupOfflineExcitTraj(const char* trackFile, zarn_robot_namespace::Robot_Dyn_identify_traj type,
                                int subtype, bool isBlock);

    /* ---------- pose-file tracks (robotmoveservice_posefile.cpp, robotmoveservice_posetrackrun.cpp) ---------- */
    static constexpr float kPoseTrackBlendRadius = 0.0003f;
    // Pose file -> flange waypoints by inverse kinematics, each solved from
    // the previous one (the first from startJoint). A file that cannot be
    // opened gives 10002, a line that is not a pose 10001, a tool pose
    // without a flange pose 10017, one without joint angles 10012; each
    // empties the global waypoint list. A file without poses gives 0.
    static int HandlePosesFromFile(const char* filePath, const double* startJoint,
                                   const zarn_robot_namespace::ToolInEndDesc& tool,
                                   std::vector<zarn_robot_namespace::FlangeAndToolInfo>& points);
    // The poses with their joints smoothed, flange poses recomputed, and the
    // split indices where the tool path reverses. A file without poses gives
    // 10002.
    static int sorvikRoadPointHandle(const char* filePath, const double* startJoint,
                                     const zarn_robot_namespace::ToolInEndDesc& tool,
                                     std::vector<zarn_robot_namespace::FlangeAndToolInfo>& points,
                                     std::vector<int>& splitIndex);
    // The same into the process-wide pose track that moveSorvikTrack() runs;
    // firstPoint receives the flange waypoint of the first pose.
    static int sorvikRoadPointHandle(const char* filePath, const double* startJoint,
                                     const zarn_robot_namespace::ToolInEndDesc& tool,
                                     zarn_robot_namespace::wayPoint_S& firstPoint);
    // Processes the file, moves to its first pose and runs every segment
    // between split indices as a blocking MoveP track.
    int moveSorvikTrack(const char* filePath, const double* startJoint,
                        const zarn_robot_namespace::ToolInEndDesc& tool);
    // Runs the prepared pose track (10002 when none is prepared) and forgets it.
    int moveSorvikTrack();

private:
    int runPoseTrackSegments(const std::vector<zarn_robot_namespace::FlangeAndToolInfo>& poses,
                             const std::vector<int>& splitIndex, bool blendBeforeEachSegment);

    int sendMoveClass(RobotMoveClass moveClass, const RobotMoveProfile& profile,
                      const std::vector<zarn_robot_namespace::wayPoint_S>& waypoints);
    // `losses` is the link's loss count noted before the move was sent.
    int waitForMoveEnd(int& eventType, unsigned long losses);
    // One target with the global profile of moveMode and the global offset.
    int moveToTarget(move_mode moveMode, zarn_robot_namespace::move_track subMoveMode,
                     zarn_robot_namespace::wayPoint_S& target, bool isBlock);
    int moveToTargetWithProfile(move_mode moveMode, const zarn_robot_namespace::MoveProfile_t& moveProfile,
                                zarn_robot_namespace::wayPoint_S& target, bool isBlock);
    int moveByMode(move_mode mode, zarn_robot_namespace::wayPoint_S& target, bool isBlock);
    int sendWithoutPayload(CommandType command);
    int sendDoubles(CommandType command, const std::vector<double>& values, const char* failLine);
    int readDoubles(CommandType command, std::vector<double>& values, const char* failLine);

    RobotControlServices* m_robotControlServices;
};

#endif  // ZARN_ROBOTMOVESERVICE_H
