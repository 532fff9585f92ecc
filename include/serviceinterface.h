// The facade of libzarnrobotcontroller: create one ServiceInterface, log in to
// the controller, then drive the arm through its operations. Every operation
// returns a RobotErrorCode value (0 on success); outputs travel by reference.
#ifndef SERVICEINTERFACE_H
#define SERVICEINTERFACE_H

#include <mutex>
#include <vector>

#include "zarnrobottypes.h"

class RobotControlServices;
class RobotIoService;
class RobotMoveService;
class RobotConveyorTrack;
class robotOtherService;
class ForceControl;
class RobotLogPrint;

typedef void (*RealTimeJointStatusCallback)(const zarn_robot_namespace::JointStatus* status, int count, void* arg);
typedef void (*RealTimeRoadPointCallback)(const zarn_robot_namespace::wayPoint_S* waypoint, void* arg);
typedef void (*RealTimeEndSpeedCallback)(double speed, void* arg);
typedef void (*RobotEventCallback)(const zarn_robot_namespace::RobotEventInfo* event, void* arg);
typedef void (*RealTimeMovepStepNumNotifyCallback)(int step, void* arg);
typedef void (*RobotLogPrintCallback)(zarn_robot_namespace::LOG_LEVEL level, const char* text, void* arg);

class ZARN_ROBOT_API ServiceInterface {
public:
    ServiceInterface();
    ~ServiceInterface();
    ServiceInterface(const ServiceInterface&) = delete;
    ServiceInterface& operator=(const ServiceInterface&) = delete;

    /* ---------- login, logout, connection ---------- */
    int robotServiceLogin(const char* host, int port, const char* userName, const char* password);
    int robotServiceLogin(const char* host, int port, const char* userName, const char* password,
                          zarn_robot_namespace::RobotType& robotType, zarn_robot_namespace::RobotDhPara& dhPara);
    int robotServiceLogout();
    int robotServiceGetConnectStatus(bool& status);
    int robotServiceGetJoint6Rotate360EnableFlag(bool& enable);

    /* ---------- error texts and log callback ---------- */
    std::string getErrDescByCode(zarn_robot_namespace::RobotErrorCode code);
    int robotServiceRegisterLogPrintCallback(RobotLogPrintCallback cb, void* arg);

    /* ---------- real-time pushes and callbacks ---------- */
    // Callbacks of the pushes run on the library's receive thread: return
    // quickly, and never wait for a controller answer from inside one.
    int robotServiceSetRealTimeJointStatusPush(bool enable);
    int robotServiceSetRealTimeRoadPointPush(bool enable);
    int robotServiceSetRealTimeEndSpeedPush(bool enable);
    int robotServiceRegisterRealTimeJointStatusCallback(RealTimeJointStatusCallback cb, void* arg);
    int robotServiceRegisterRealTimeRoadPointCallback(RealTimeRoadPointCallback cb, void* arg);
    int robotServiceRegisterRealTimeEndSpeedCallback(RealTimeEndSpeedCallback cb, void* arg);
    int robotServiceRegisterRobotEventInfoCallback(RobotEventCallback cb, void* arg);
    int robotServiceRegisterMovepStepNumNotifyCallback(RealTimeMovepStepNumNotifyCallback cb, void* arg);

    /* ---------- controller state and control ---------- */
    // With isBlock the call waits (up to 30 s) for the controller's verdict.
    int robotServiceRobotHandShake(bool isBlock);
    // With wait the call returns once the arm has started (up to 60 s) and
    // writes the controller's start-up state into result; without it, result
    // is left as it was.
    int rootServiceRobotStartup(const zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam,
                                unsigned char collisionClass, bool readPose, bool staticCollisionDetect, int maxAcc,
                                zarn_robot_namespace::ROBOT_SERVICE_STATE& result, bool wait);
    int robotServiceRobotShutdown(bool wait);
    int rootServiceRobotControl(zarn_robot_namespace::RobotControlCommand command);
    int robotServicePowerControl(bool value);
    int robotServiceReleaseBrake();
    int robotServiceCollisionRecover();
    int robotServiceGetRobotWorkMode(zarn_robot_namespace::RobotWorkMode& mode);
    int robotServiceSetRobotWorkMode(zarn_robot_namespace::RobotWorkMode mode);
    int robotServiceGetRobotCurrentState(zarn_robot_namespace::RobotState& state);
    int robotServiceGetRobotDiagnosisInfo(zarn_robot_namespace::RobotDiagnosis& robotDiagnosis);
    int robotServiceGetIsRealRobotExist(bool& exist);
    int robotServiceGetRobotDevInfoService(zarn_robot_namespace::RobotDevInfo& devInfo);
    int robotServiceGetRobotGravityComponent(zarn_robot_namespace::RobotGravityComponent& gravityComponent);
    // Fills at most count records. A negative count, or a null array with a
    // positive count, gives 10002; a count of zero still asks the controller.
    int robotServiceGetRobotJointStatus(zarn_robot_namespace::JointStatus* jointStatus, int count);
    int robotServiceGetJointAngleInfo(zarn_robot_namespace::JointParam& jointParam);
    int robotServiceGetCorrectedWaypoint(zarn_robot_namespace::wayPoint_S wayPoint,
                                         zarn_robot_namespace::wayPoint_S& correctedWayPoint);
    int robotServiceSetRobotAtOriginPose();
    int robotServiceGetRobotSafetyConfig(zarn_robot_namespace::RobotSafetyConfig& safetyConfig);
    // Controllers before revision 3.1 are left alone (result 0); newer ones get
    // the configuration and are read back until it holds (10001 if it never does).
    int robotServiceSetRobotSafetyConfig(const zarn_robot_namespace::RobotSafetyConfig& safetyConfig);
    int robotServiceGetOrpeSafetyStatus(zarn_robot_namespace::OrpeSafetyStatus& safetyStatus);
    int robotServiceSetRobotOrpePause(unsigned char data);
    int robotServiceSetRobotOrpeStop(unsigned char data);
    // A negative length, or a null array with a positive length, gives 10002;
    // length zero sends an empty list.
    int robotServiceSetRobotOrpeError(unsigned char* data, int len);
    int robotServiceClearSystemEmergencyStop(unsigned char data);
    int robotServiceClearReducedModeError(unsigned char data);
    int robotServiceRobotSafetyguardResetSucc(unsigned char data);
    int robotServiceSetRobotProjectStartup();
    int robotServiceSetRobotProjectStop();
    int robotServiceGetMacCommunicationStatus(bool& value);

    /* ---------- controller parameters ---------- */
    int robotServiceSetToolDynamicsParam(const zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam);
    int robotServiceSetNoneToolDynamicsParam();
    int robotServiceGetToolDynamicsParam(zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam);
    // Returns once the controller reports the new class (three reads, 150 ms apart).
    int robotServiceSetRobotCollisionClass(int grade);
    // collisionClass is left as it was when the read fails.
    int robotServiceGetRobotCollisionCurrentService(int& collisionClass);
    int robotServiceSetRobotJointOffset(zarn_robot_namespace::RobotJointOffset& jointOffset);
    // Fills at most count records. A negative count, or a null array with a
    // positive count, gives 10002; a count of zero still asks the controller.
    int robotServiceGetJointCommonData(zarn_robot_namespace::JointCommonData* jointCommonData, int count);
    int robotServiceSetJointParam_CurrentIP(int joint, unsigned short value);
    int robotServiceSetJointParam_CurrentII(int joint, unsigned short value);
    int robotServiceSetJointParam_CurrentID(int joint, unsigned short value);
    int robotServiceSetJointParam_SpeedP(int joint, unsigned short value);
    int robotServiceSetJointParam_SpeedI(int joint, unsigned short value);
    int robotServiceSetJointParam_SpeedD(int joint, unsigned short value);
    int robotServiceSetJointParam_SpeedDS(int joint, unsigned short value);
    int robotServiceSetJointParam_PosP(int joint, unsigned short value);
    int robotServiceSetJointParam_PosI(int joint, unsigned short value);
    int robotServiceSetJointParam_PosD(int joint, unsigned short value);
    int robotServiceSetJointParam_PosDS(int joint, unsigned short value);
    int robotServiceJointSaveDataFlash(int joint);
    int robotServiceUpdateRobotBoardFirmware(zarn_robot_namespace::update_board_firmware_cmd cmd, const void* data,
                                             unsigned short length);
    int robotServiceGetBoardFirmwareUpdateResultService(bool& value);
    int robotServiceGetRobotEthernetDeviceName(std::string& ethernetDeviceName);
    int robotServiceGetServerVersionInfo(std::string& versionInfo);
    int robotServiceSetEnableForceTeachWhenProjectIsRunning(bool enable);
    // Sends nothing and returns 0.
    int robotServiceSetRobotMaxACC(int maxAcc);

    /* ---------- kinematics ---------- */
    int robotServiceRobotFk(const double* jointAngle, int size, zarn_robot_namespace::wayPoint_S& waypoint);
    int robotServiceRobotIk(const double* jointAngleRef, const zarn_robot_namespace::Pos& position,
                            const zarn_robot_namespace::Ori& orientation, zarn_robot_namespace::wayPoint_S& waypoint);
    int robotServiceRobotIk(const zarn_robot_namespace::Pos& position, const zarn_robot_namespace::Ori& orientation,
                            std::vector<zarn_robot_namespace::wayPoint_S>& waypoints);

    /* ---------- orientation and frame transforms ---------- */
    int robotServiceOriMatrixToQuaternion(double* rotationMatrix, zarn_robot_namespace::Ori& orientation);
    int quaternionToRPY(const zarn_robot_namespace::Ori& orientation, zarn_robot_namespace::Rpy& rpy);
    int RPYToQuaternion(const zarn_robot_namespace::Rpy& rpy, zarn_robot_namespace::Ori& orientation);
    int baseToUserCoordinate(const zarn_robot_namespace::Pos& flangePositionOnBase,
                             const zarn_robot_namespace::Ori& flangeOrientationOnBase,
                             const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                             const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                             zarn_robot_namespace::Pos& toolEndPositionOnUserCoord,
                             zarn_robot_namespace::Ori& toolEndOrientationOnUserCoord);
    int baseToBaseAdditionalTool(const zarn_robot_namespace::Pos& flangePositionOnBase,
                                 const zarn_robot_namespace::Ori& flangeOrientationOnBase,
                                 const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                                 zarn_robot_namespace::Pos& toolEndPositionOnBase,
                                 zarn_robot_namespace::Ori& toolEndOrientationOnBase);
    int userToBaseCoordinate(const zarn_robot_namespace::Pos& toolEndPositionOnUserCoord,
                             const zarn_robot_namespace::Ori& toolEndOrientationOnUserCoord,
                             const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                             const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                             zarn_robot_namespace::Pos& flangePositionOnBase,
                             zarn_robot_namespace::Ori& flangeOrientationOnBase);
    int userCoordPointToBasePoint(const zarn_robot_namespace::Pos& userCoordPoint,
                                  const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                  zarn_robot_namespace::Pos& basePoint);
    int endOrientation2ToolOrientation(zarn_robot_namespace::Ori& toolInEndOrientation,
                                       const zarn_robot_namespace::Ori& endOrientation,
                                       zarn_robot_namespace::Ori& toolOrientation);
    int toolOrientation2EndOrientation(zarn_robot_namespace::Ori& toolInEndOrientation,
                                       const zarn_robot_namespace::Ori& toolOrientation,
                                       zarn_robot_namespace::Ori& endOrientation);

    /* ---------- record initialisers ---------- */
    static void initPosDataType(zarn_robot_namespace::Pos& position);
    static void initOriDataType(zarn_robot_namespace::Ori& orientation);
    static void initMoveRelativeDataType(zarn_robot_namespace::MoveRelative& moveRelative);
    // Forward kinematics of the zero posture with the robot model in force.
    static void initWayPointDataType(zarn_robot_namespace::wayPoint_S& waypoint);
    static void initToolInEndDescDataType(zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    static void initCoordCalibrateByJointAngleAndToolDataType(
        zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coord);
    static void initToolInertiaDataType(zarn_robot_namespace::ToolInertia& toolInertia);
    static void initToolDynamicsParamDataType(zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam);

    /* ---------- calibration ---------- */
    int robotServiceToolCalibration(const std::vector<zarn_robot_namespace::wayPoint_S>& toolPositionCalibrateWaypoints,
                                    const std::vector<zarn_robot_namespace::wayPoint_S>& toolOrientationCalibrateWaypoints,
                                    zarn_robot_namespace::ToolKinematicsOriCalibrateMathod method,
                                    zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    int robotServiceToolCalibration(const std::vector<zarn_robot_namespace::wayPoint_S>& toolPositionCalibrateWaypoints,
                                    char method, zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    int robotServiceCheckUserCoordinate(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord);
    // t (3), R (9, rows = user axes in base) and origin (3) of the user frame.
    int robotServiceUserCoordinateCalibration(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                              double bInWPos[3], double bInWOri[9], double wInBPos[3]);

    /* ---------- move profile and global motion settings ---------- */
    // Process-wide: shared by every facade and thread, kept across logout.
    // Every move assembles its profile from one consistent copy of them.
    // Resets all settings but the motion tool and the jerk ratio.
    int robotServiceInitGlobalMoveProfile();
    // Joint limits in rad/s^2 (each in (0, 167.55]) and rad/s (each in
    // (0, 8.7268]); outside the range 10002 and none of the six is stored.
    int robotServiceSetGlobalMoveJointMaxAcc(const zarn_robot_namespace::JointVelcAccParam& moveMaxAcc);
    int robotServiceSetGlobalMoveJointMaxVelc(const zarn_robot_namespace::JointVelcAccParam& moveMaxVelc);
    void robotServiceGetGlobalMoveJointMaxAcc(zarn_robot_namespace::JointVelcAccParam& moveMaxAcc);
    void robotServiceGetGlobalMoveJointMaxVelc(zarn_robot_namespace::JointVelcAccParam& moveMaxVelc);
    // End limits of line and track moves: linear acceleration (0, 80.01] m/s^2,
    // linear velocity (0, 5.01] m/s, angular (0, 3.1417] rad/s^2 and rad/s; else 10002.
    int robotServiceSetGlobalMoveEndMaxLineAcc(double moveMaxAcc);
    int robotServiceSetGlobalMoveEndMaxLineVelc(double moveMaxVelc);
    int robotServiceSetGlobalMoveEndMaxAngleAcc(double moveMaxAcc);
    int robotServiceSetGlobalMoveEndMaxAngleVelc(double moveMaxVelc);
    void robotServiceGetGlobalMoveEndMaxLineAcc(double& moveMaxAcc);
    void robotServiceGetGlobalMoveEndMaxLineVelc(double& moveMaxVelc);
    void robotServiceGetGlobalMoveEndMaxAngleAcc(double& moveMaxAcc);
    void robotServiceGetGlobalMoveEndMaxAngleVelc(double& moveMaxVelc);
    int robotServiceSetJerkAccRatio(double acc);  // [0, 1.00001), else 10002
    void robotServiceGetJerkAccRatio(double& acc);
    // Global waypoint list of track moves, at most 24000 points (10022 beyond).
    void robotServiceClearGlobalWayPointVector();
    int robotServiceAddGlobalWayPoint(const zarn_robot_namespace::wayPoint_S& wayPoint);
    // Forward kinematics of six joint angles, then appended; 10002 for a null array.
    int robotServiceAddGlobalWayPoint(const double* jointAngle);
    void robotServiceGetGlobalWayPointVector(std::vector<zarn_robot_namespace::wayPoint_S>& wayPointVector);
    int robotServiceSetGlobalBlendRadius(float value);  // (0, 0.0501) m, else 10002
    float robotServiceGetGlobalBlendRadius();
    int robotServiceSetTrackPlaybackCycle(double second);
    double robotServiceGetTrackPlaybackCycle();
    void robotServiceSetGlobalCircularLoopTimes(int times);
    int robotServiceGetGlobalCircularLoopTimes();
    // Offset applied to every move; the two-argument form gives it in a user frame.
    int robotServiceSetMoveRelativeParam(const zarn_robot_namespace::MoveRelative& relativeMoveOnBase);
    int robotServiceSetMoveRelativeParam(const zarn_robot_namespace::MoveRelative& relativeMoveOnUserCoord,
                                         const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord);
    int robotServiceSetNoArrivalAhead();
    int robotServiceSetArrivalAheadDistanceMode(double distance);
    int robotServiceSetArrivalAheadTimeMode(double second);
    int robotServiceSetArrivalAheadBlendDistanceMode(double distance);
    // Frame of Cartesian teach jogging.
    int robotServiceSetTeachCoordinateSystem(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coordSystem);
    // The tool that moves carry; nothing is sent to the controller.
    int robotServiceSetToolKinematicsParam(const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    int robotServiceSetNoneToolKinematicsParam();
    int robotServiceGetToolKinematicsParam(zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);

    /* ---------- motion execution ---------- */
    // isBlock true: the call returns when the move has ended, without a
    // time-out: 0 on arrival, 10004 when the connection is lost, otherwise
    // 20000 + the ending event (21300 after a stop, 20008 after a collision,
    // 20026 for a controller fault) or 21301. isBlock false: returns once the
    // controller accepted the move. A null joint array gives 10002.
    int robotServiceJointMove(zarn_robot_namespace::wayPoint_S& wayPoint, bool isBlock);
    int robotServiceJointMove(double* jointAngle, bool isBlock);
    // With the caller's profile; the global settings and offset are not used.
    int robotServiceJointMove(zarn_robot_namespace::MoveProfile_t& moveProfile, double* jointAngle, bool isBlock);
    // Overwrites the waypoint's pose with the forward kinematics of its joints.
    int robotServiceLineMove(zarn_robot_namespace::wayPoint_S& wayPoint, bool isBlock);
    int robotServiceLineMove(double* jointAngle, bool isBlock);
    int robotServiceLineMove(zarn_robot_namespace::MoveProfile_t& moveProfile, double* jointAngle, bool isBlock);
    // Retargets a running follow move; never blocks.
    int robotServiceFollowModeJointMove(double* jointAngle);
    // Through the global waypoint list (at least 3 points, else 10022).
    int robotServiceTrackMove(zarn_robot_namespace::move_track subMoveMode, bool isBlock);
    // Jogs one joint or Cartesian axis (in the teach frame) until TeachStop.
    int robotServiceTeachStart(zarn_robot_namespace::teach_mode mode, bool direction);
    int robotServiceTeachStop();
    // Slow stop, pause or continue; any other command sends nothing and gives 0.
    int rootServiceRobotMoveControl(zarn_robot_namespace::RobotMoveControlCommand cmd);
    int robotMoveFastStop();
    // Slow stop that also raises the interface board's event (command 134),
    // carried out like the slow stop: completed by the controller's
    // move-control event, refused as 11025.
    int robotMoveStop();
    int robotServiceEnterTcp2CanbusMode();
    int robotServiceLeaveTcp2CanbusMode();
    int robotServiceSetRobotPosData2Canbus(const std::vector<zarn_robot_namespace::wayPoint_S>& wayPointVector);
    // true when the request FAILED, false on success.
    bool robotServiceEnterRobotReduceMode();
    bool robotServiceExitRobotReduceMode();
    int robotServiceSetWeaveMoveParameters(const zarn_robot_namespace::WeaveMove& weaveMove);
    int robotServiceSetJointRangeOfMotion(const zarn_robot_namespace::JointRangeOfMotion& rangeOfMotion);
    // A reply of fewer than 13 values leaves the record unchanged and gives 10010.
    int robotServiceGetJointRangeOfMotion(zarn_robot_namespace::JointRangeOfMotion& rangeOfMotion);

    /* ---------- relative and target-position moves ---------- */
    // Waypoint of the current joint angles.
    int robotServiceGetCurrentWaypointInfo(zarn_robot_namespace::wayPoint_S& wayPoint);
    // Moves by the position of relativeMove, given in coordSystem (base,
    // flange or user frame), keeping the current orientation.
    int robotMoveLineToTargetPositionByRelative(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coordSystem,
                                                const zarn_robot_namespace::MoveRelative& relativeMove, bool isBlock);
    int robotMoveJointToTargetPositionByRelative(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coordSystem,
                                                 const zarn_robot_namespace::MoveRelative& relativeMove, bool isBlock);
    // Joint angles that put the tool at position (in userCoord, base or user
    // frame) with the current flange orientation; 10002 for a null array.
    int getJointAngleByTargetPositionKeepCurrentOri(
        const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
        const zarn_robot_namespace::Pos& position, const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
        double* jointAngle);
    int robotMoveLineToTargetPosition(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                      const zarn_robot_namespace::Pos& toolEndPosition,
                                      const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc, bool isBlock);
    int robotMoveJointToTargetPosition(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                       const zarn_robot_namespace::Pos& toolEndPosition,
                                       const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc, bool isBlock);
    // Computed locally from the given current waypoint; needs no connection.
    static int getTargetWaypointByPosition(const zarn_robot_namespace::wayPoint_S& sourceWayPoint,
                                           const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                           const zarn_robot_namespace::Pos& toolEndPosition,
                                           const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                                           zarn_robot_namespace::wayPoint_S& targetWayPoint);
    // Turns by rotateAngle (rad) about rotateAxis (given in userCoord) through
    // the current tool point, as a line move; 10002 for a null axis.
    int robotServiceRotateMove(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                               const double* rotateAxis, double rotateAngle, bool isBlock);

    /* ---------- offline tracks and track files ---------- */

    /* ---------- board and tool IO ---------- */
    // Points are checked against the library's IO catalogue before anything is
    // sent: an unknown type, name or address gives 10002 and no traffic. Names
    // are case-sensitive; lists come out in byte order of the names.
    // Every point of the given board types (0-7) with value -1; no traffic.
    int robotServiceGetBoardIOConfig(std::vector<zarn_robot_namespace::RobotIoType> types,
                                     std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    // Every point of the given board types with its current value (-1 where the
    // controller's list is too short).
    int robotServiceGetBoardIOStatus(std::vector<zarn_robot_namespace::RobotIoType> types,
                                     std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    // Digital points read as 0.0 or 1.0; value is left as it was on failure.
    int robotServiceGetBoardIOStatus(zarn_robot_namespace::RobotIoType type, int addr, double& value);
    int robotServiceGetBoardIOStatus(zarn_robot_namespace::RobotIoType type, std::string name, double& value);
    // Outputs only (types 1, 3, 5, 7); a digital output is switched on by a value above 0.5.
    int robotServiceSetBoardIOStatus(zarn_robot_namespace::RobotIoType type, int addr, double value);
    // Also writes a diagnostic line to standard output.
    int robotServiceSetBoardIOStatus(zarn_robot_namespace::RobotIoType type, std::string name, double value);
    int robotServiceSetToolDOStatus(zarn_robot_namespace::ToolDigitalIOAddr addr,
                                    zarn_robot_namespace::IO_STATUS status);
    int robotServiceSetToolDOStatus(std::string name, zarn_robot_namespace::IO_STATUS status);
    // A tool digital ("T_DI/O_00"...) or analog ("T_AI_00", "T_AI_01") point.
    int robotServiceGetToolIoStatus(std::string name, double& value);
    int robotServiceGetAllToolDigitalIOStatus(std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    int robotServiceGetAllToolAIStatus(std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    int robotServiceGetToolPowerVoltageType(zarn_robot_namespace::ToolPowerType& type);
    int robotServiceGetToolPowerVoltageStatus(double& voltage);
    // The tool configuration setters return once the controller reports the
    // new configuration (three reads, 150 ms apart; 10001 if it never does).
    int robotServiceSetToolPowerVoltageType(zarn_robot_namespace::ToolPowerType type);
    int robotServiceSetToolDigitalIOType(zarn_robot_namespace::ToolDigitalIOAddr addr,
                                         zarn_robot_namespace::ToolIOType type);
    int robotServiceSetToolPowerTypeAndDigitalIOType(zarn_robot_namespace::ToolPowerType type,
                                                     zarn_robot_namespace::ToolIOType io0,
                                                     zarn_robot_namespace::ToolIOType io1,
                                                     zarn_robot_namespace::ToolIOType io2,
                                                     zarn_robot_namespace::ToolIOType io3);
    // Board input "CI00"; false when it cannot be read.
    int robotServiceIsOnlineMode(bool& isOnlineMode);
    // Board input "CI01"; true when it cannot be read.
    int robotServiceIsOnlineMasterMode(bool& isOnlineMasterMode);

    /* ---------- conveyor tracking ---------- */
    // Settings are forwarded unchecked: ranges, units and direction values are
    // the controller's.
    int robotServiceSetConveyorEncoderReset();
    int robotServiceSetConveyorStartup();
    int robotServiceSetConveyorStop();
    int robotServiceSetConveyorDir(int dir);
    int robotServiceSetRobotCameraCalib(const zarn_robot_namespace::ToolInEndDesc& calibration);
    int robotServiceSetConveyorVelc(double velocity);
    int robotServiceSetEncoderValPerMeter(const unsigned int& countsPerMetre);
    int robotServiceSetStartWindowUpstream(double distance);
    int robotServiceSetStartWindowDownstream(double distance);
    int robotServiceSetConveyorTrackDownstream(double distance);
    int robotServiceEnableConveyorTrack();
    // value is left as it was when the answer carries no value.
    int robotServiceGetConveyorEncoderVal(int& value);
    int robotServiceAppendObject2ConveyorTrackQueue(const zarn_robot_namespace::Pos& position,
                                                    const zarn_robot_namespace::Ori& orientation,
                                                    unsigned int timestamp);
    int robotServiceSetRobotConveyorTrackMaxVelc(double velocity);
    int robotServiceSetRobotConveyorTrackMaxAcc(double acceleration);
    int robotServiceSetRobotConveyorSystemDelay(double delay);
    int robotServiceSetRobotTool(const zarn_robot_namespace::ToolInEndDesc& tool);

    /* ---------- force control ---------- */
    // Pauses the calling thread for one second before sending.
    int robotServiceEnableForceControlPlan(bool enable);
    // Each takes six values; a null array gives 10002 without a request.
    int robotServiceSetForceDeviation(double* values);
    int robotServiceSetForceMaxValue(double* values);
    int robotServiceSetForceControlStiffness(double* values);
    int robotServiceSetForceControlDamp(double* values);
    int robotServiceSetForceControlMass(double* values);
    int robotServiceForceControlCalibrationZero();

    /* ---------- seam tracking and recognition ---------- */
    int robotServiceSetSeamTrackingParameters(const zarn_robot_namespace::SeamTracking& params);
    int robotServiceGetSeamTrackingParameters(zarn_robot_namespace::SeamTracking& params);
    // Sends the kind, the count and the first count bytes.
    int robotServiceSetRobotRecognitionParam(const zarn_robot_namespace::RobotRecongnitionParam& param);
    // param is zeroed first and then filled from the controller's block.
    int robotServiceGetRobotRecognitionParam(int kind, zarn_robot_namespace::RobotRecongnitionParam& param);

    static RobotLogPrint* S_RobotLogPrintPtr;

private:
    template <typename Callback>
    struct CallbackBlock {
        void* arg = nullptr;
        Callback callback = nullptr;
        std::mutex mutex;  // held while the callback runs
    };

    static void recvRealTimeJointStatusPushCallback(const zarn_robot_namespace::JointStatus* status, int count,
                                                    void* facade);
    static void recvRealTimeWaypointPushCallback(const zarn_robot_namespace::wayPoint_S* waypoint, void* facade);
    static void recvRealTimeEndSpeedPushCallback(double speed, void* facade);
    static void recvRobotEventPushCallback(const zarn_robot_namespace::RobotEventInfo* event, void* facade);
    static void recvMovepProgressNotifyCallback(int step, void* facade);
    void registerTrampolines();

    RobotControlServices* m_robotControlServices;
    RobotIoService* m_robotIoService;
    RobotMoveService* m_robotMoveService;
    RobotConveyorTrack* m_robotConveyorTrack;
    robotOtherService* m_robotOtherService;
    ForceControl* m_forceControl;

    CallbackBlock<RealTimeJointStatusCallback> m_jointStatusBlock;
    CallbackBlock<RealTimeRoadPointCallback> m_waypointBlock;
    CallbackBlock<RobotEventCallback> m_robotEventBlock;
    CallbackBlock<RealTimeEndSpeedCallback> m_endSpeedBlock;
    CallbackBlock<RealTimeMovepStepNumNotifyCallback> m_movepBlock;
};

#endif  // SERVICEINTERFACE_H
