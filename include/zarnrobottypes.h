/**
 * @file zarnrobottypes.h
 * @brief Records and enumerations shared between applications and libzarnrobotcontroller.
 *
 * Every record is plain data: the application allocates it (usually on its
 * stack) and the library fills or reads it by reference. Lengths are in
 * metres, angles in radians and times in seconds unless a member says
 * otherwise. Member order and widths are part of the binary interface of
 * soname 2: never reorder them. `RobotDiagnosis`, `JointCommonData` and
 * `RobotDevInfo` are byte-packed; all other records use natural alignment.
 */
// Member order and widths are part of the binary interface: never reorder them.
#ifndef ZARNROBOTTYPES_H
#define ZARNROBOTTYPES_H

#include <cstddef>
#include <cstdint>
#include <string>

/// @cond INTERNAL
#if defined(ZARN_ROBOT_BUILDING_LIBRARY)
#define ZARN_ROBOT_API __attribute__((visibility("default")))
#else
#define ZARN_ROBOT_API
#endif
/// @endcond

/// Records, enumerations and codes of the public interface.
namespace zarn_robot_namespace {

/* ---------- error codes and log levels ---------- */

/**
 * @brief Result of every operation: 0 for success, 10000 and up for a failure.
 *
 * `ServiceInterface::getErrDescByCode` returns the text given with each value.
 * Blocking moves may also return values outside this enumeration: 20000 plus
 * the type of the robot event that ended the move (for example 20008 after a
 * collision, 20026 after a controller fault, 21300 after a stop) or 21301 for
 * an unclassified end; those values have no text.
 */
enum RobotErrorCode : int {
    ErrCode_Success = 0,                 ///< "Success." The operation succeeded.
    ErrCode_Base = 10000,                ///< "Error number base value." Never returned.
    ErrCode_Failed,                      ///< 10001 "Failed." Generic failure: a wait or a read-back check ran out, a conversion failed.
    ErrCode_ParamError,                  ///< 10002 "Parameter error." An argument is out of range, null, not finite, or names nothing known; nothing was sent.
    ErrCode_SocketConnectFailed,         ///< 10003 "Socket connect failed." The login could not connect (or the facade is already connected).
    ErrCode_SocketDisconnect,            ///< 10004 "Socket disconnect." Not connected, or the connection was lost (or logged out) while the call waited.
    ErrCode_CreateRequestFailed,         ///< 10005 "Create request failed." The request could not be built, or (for most reading operations) the answer could not be read.
    ErrCode_InternalVariableError,       ///< 10006 "Internal variable error." The start-up completion was not reported within 60 s.
    ErrCode_RequestTimeout,              ///< 10007 "Request timeout." The controller did not answer within 1.5 s.
    ErrCode_SendRequestError,            ///< 10008 "Send request error." The request could not be written to the connection.
    ErrCode_ResponseIsNull,              ///< 10009 "Response is NULL." Kept for compatibility; the library no longer raises it.
    ErrCode_ResolveResponseFailed,       ///< 10010 "Resolve response failed." The controller's answer could not be read.
    ErrCode_ForwardKinFailed,            ///< 10011 "forward kin failed." Forward kinematics failed.
    ErrCode_InverseKinFailed,            ///< 10012 "inverse kin failed." Inverse kinematics found no admissible solution.
    ErrCode_ToolCalibrationError,        ///< 10013 "Tool calibration error." The tool calibration could not be solved.
    ErrCode_ToolCalibrationParamError,   ///< 10014 "Tool calibration parameter error." Too few points, or a wrong orientation count or method.
    ErrCode_CoordinateSystemCalibrationError,  ///< 10015 "Coordinate system calibration error." The user frame cannot be built.
    ErrCode_BaseToUserCoordinateError,   ///< 10016 "Base coordinate to user coordinate error." A base-to-user conversion failed.
    ErrCode_UserToBaseCoordinateError,   ///< 10017 "User coordinate to base coordinate error." A user-to-base conversion failed.
    ErrCode_MotionVariableError,         ///< 10018 "Motion-related variable error." The handshake result was not reported within 30 s.
    ErrCode_MotionRequestError,          ///< 10019 "Motion-related request error." For applications; never returned by the library.
    ErrCode_MotionCreateRequestError,    ///< 10020 "Motion-related create request error." A motion request could not be built.
    ErrCode_MoveInterruptedByEvent,      ///< 10021 "The movement was interrupted by the event." For applications; never returned by the library.
    ErrCode_WaypointVectorLengthError,   ///< 10022 "Waypoint vector length issue." A waypoint list is too short or too long for the operation.
    ErrCode_ResponseHasError,            ///< 10023 "There is an error message in the response." The controller refused (any failure code but 4), or the handshake failed.
    ErrCode_RealRobotNotExist,           ///< 10024 "Real robotic arm does not exist." The controller answered with failure code 4.
    ErrCode_SlowStopFailed = 11025,      ///< "call slowStop return error." The controller refused a slow stop.
    ErrCode_FastStopFailed,              ///< 11026 "call fastStop return error." The controller refused a fast stop.
    ErrCode_PauseFailed,                 ///< 11027 "call pause return error." The controller refused a pause.
    ErrCode_ContinueFailed               ///< 11028 "call continue return error." The controller refused a continue.
};

/// @brief Level of a diagnostic line handed to the log callback.
enum LOG_LEVEL : int {
    LOG_LEVEL_INFO = 0,      ///< Progress and success lines.
    LOG_LEVEL_DEBUG = 1,     ///< Never emitted by the library.
    LOG_LEVEL_WARNING = 2,   ///< A read-back that does not match yet, during a verify-and-retry loop.
    LOG_LEVEL_ERROR = 3,     ///< Failures: time-outs, send errors, unreadable answers, refused arguments.
    LOG_LEVEL_CRITICAL = 4   ///< A joint full-turn flag could not be read right after login.
};

/* ---------- geometry and motion records ---------- */

/// @brief A position, in metres.
struct Pos {
    double x;  ///< x coordinate, m.
    double y;  ///< y coordinate, m.
    double z;  ///< z coordinate, m.
};

/// @brief An orientation as a quaternion, scalar first (Hamilton convention; unit length expected).
struct Ori {
    double w;  ///< Scalar part.
    double x;  ///< x of the vector part.
    double y;  ///< y of the vector part.
    double z;  ///< z of the vector part.
};

/// @brief Roll, pitch and yaw in radians, for the rotation R = Rz(rz) · Ry(ry) · Rx(rx).
struct Rpy {
    double rx;  ///< Roll, about x, rad.
    double ry;  ///< Pitch, about y, rad.
    double rz;  ///< Yaw, about z, rad.
};

/// @brief A waypoint: the flange pose in the base frame and the six joint angles that give it.
struct wayPoint_S {
    Pos cartPos;          ///< Flange position in the base frame, m.
    Ori orientation;      ///< Flange orientation in the base frame.
    double jointpos[6];   ///< Joint angles, joint 1 first, rad.
};

/// @brief Six joint angles.
struct JointParam {
    double jointPos[6];  ///< Joint angles, joint 1 first, rad.
};

/// @brief One limit per joint: a velocity in rad/s or an acceleration in rad/s², depending on use.
struct JointVelcAccParam {
    double jointPara[6];  ///< Limit of each joint, joint 1 first.
};

/// @brief A tool: its centre point (TCP) and orientation relative to the flange.
struct ToolInEndDesc {
    Pos toolInEndPosition;     ///< Tool centre point in the flange frame, m.
    Ori toolInEndOrientation;  ///< Tool frame orientation in the flange frame.
};

/// @brief A relative offset applied to moves.
struct MoveRelative {
    bool ena;                   ///< true: the offset applies; false: moves carry no offset.
    float relativePosition[3];  ///< Position offset x, y, z, m (single precision).
    Ori relativeOri;            ///< Orientation offset.
};

/**
 * @brief A coordinate frame: base, flange (end) or a user frame taught by three postures.
 *
 * A user frame (`coordType` 2) is built from the tool points of the three
 * postures: the first is the origin, the second lies on the first axis, the
 * third fixes the plane of the first two axes (`methods` 0–8 choose which
 * axes; 3–8 give an orthonormal frame).
 */
struct CoordCalibrateByJointAngleAndTool {
    int coordType;                ///< 0 base frame, 1 end (flange) frame, 2 user ("world") frame.
    int methods;                  ///< Construction method of a user frame, 0–8; other values are refused.
    JointParam jointAngleArray[3];///< The three taught postures, joint angles in rad.
    ToolInEndDesc toolDesc;       ///< The tool with which the postures were taught.
};

/**
 * @brief A caller's move profile, for the joint and line moves that take one.
 *
 * The global motion settings and the global offset are not used by a move
 * given a profile; its angular limits are fixed at 1.7453 rad/s and rad/s².
 */
struct MoveProfile_t {
    JointVelcAccParam jointMaxAcc;           ///< Joint acceleration limits, rad/s² (joint moves).
    JointVelcAccParam jointMaxVelc;          ///< Joint velocity limits, rad/s (joint moves).
    double endMaxLineAcc;                    ///< End linear acceleration limit, m/s² (line moves).
    double endMaxLineVelc;                   ///< End linear velocity limit, m/s (line moves).
    MoveRelative relativeMove;               ///< Offset applied to the target, given in `userCoord`.
    CoordCalibrateByJointAngleAndTool userCoord;  ///< Frame of `relativeMove`; `coordType` 0 means the base frame.
    char reserved[8];                        ///< Never read or written by the library.
    ToolInEndDesc toolInEndDesc;             ///< Tool the move carries.
};

/// @brief The joints' range of motion, as the controller keeps it.
struct JointRangeOfMotion {
    bool enable;              ///< Whether the range applies.
    double jointLimit[6][2];  ///< Two limit values per joint, sent in this order; their meaning lies with the controller.
};

/// @brief Six joint offsets, rad.
struct RobotJointOffset {
    double joint1;  ///< Offset of joint 1, rad.
    double joint2;  ///< Offset of joint 2, rad.
    double joint3;  ///< Offset of joint 3, rad.
    double joint4;  ///< Offset of joint 4, rad.
    double joint5;  ///< Offset of joint 5, rad.
    double joint6;  ///< Offset of joint 6, rad.
};

/// @brief The arm's Denavit–Hartenberg lengths as the controller reports them at login, m.
struct RobotDhPara {
    double A3;  ///< Upper-arm length, joint 2 to joint 3, m.
    double A4;  ///< Forearm length, joint 3 to joint 4, m.
    double D1;  ///< Height of the shoulder axis above the base plane, m.
    double D2;  ///< Lateral offset of the arm plane from the base axis, m.
    double D5;  ///< Distance from joint 4 to joint 5, m.
    double D6;  ///< Distance from joint 5 to the flange, m.
};

/// @brief Inertia tensor of a tool, kg·m² (kept by the application; the library does not send it).
struct ToolInertia {
    double xx;  ///< Ixx.
    double xy;  ///< Ixy.
    double xz;  ///< Ixz.
    double yy;  ///< Iyy.
    double yz;  ///< Iyz.
    double zz;  ///< Izz.
};

/// @brief Tool dynamics: centre of mass relative to the flange, payload and inertia.
struct ToolDynamicsParam {
    double positionX;         ///< Centre of mass x in the flange frame, m.
    double positionY;         ///< Centre of mass y in the flange frame, m.
    double positionZ;         ///< Centre of mass z in the flange frame, m.
    double payload;           ///< Payload mass, kg.
    ToolInertia toolInertia;  ///< Inertia tensor; not sent to the controller.
};

/* ---------- status, diagnosis and device records ---------- */

/// @brief Status of one joint; pushes and queries deliver one per joint. Units are the controller's.
struct JointStatus {
    int32_t jointCurrentI;      ///< Motor current.
    int32_t jointSpeedMoto;     ///< Motor speed.
    float jointPosJ;            ///< Joint position.
    float jointCurVol;          ///< Supply voltage.
    float jointCurTemp;         ///< Temperature.
    int32_t jointTagCurrentI;   ///< Target current.
    float jointTagSpeedMoto;    ///< Target motor speed.
    float jointTagPosJ;         ///< Target joint position.
    uint16_t jointErrorNum;     ///< Error number of the joint's driver (0: none).
};

#pragma pack(push, 1)

/// @brief Driver data of one joint (byte-packed, 60 bytes). Values and units are the controller's.
struct JointCommonData {
    int16_t JointCurVol;     ///< Supply voltage.
    int16_t JointCurTemp;    ///< Temperature.
    int16_t JointWorkMode;   ///< Driver work mode.
    int16_t JointDriEnable;  ///< Driver enabled.
    int16_t JointOpenPwm;    ///< PWM open.
    int32_t JointTagCurrent; ///< Target current.
    int32_t JointTagSpeed;   ///< Target speed.
    int32_t JointTagPos;     ///< Target position.
    int16_t JointMaxCur;     ///< Current limit.
    int16_t JointMaxSpeed;   ///< Speed limit.
    int16_t JointMaxAcc;     ///< Acceleration limit.
    int32_t JointMINPos;     ///< Lower position limit.
    int32_t JointMAXPos;     ///< Upper position limit.
    int16_t JointSEVLock;    ///< Servo lock.
    int16_t JointCurP;       ///< Current loop P gain.
    int16_t JointCurI;       ///< Current loop I gain.
    int16_t JointCurD;       ///< Current loop D gain.
    int16_t JointSpeedP;     ///< Speed loop P gain.
    int16_t JointSpeedI;     ///< Speed loop I gain.
    int16_t JointSpeedD;     ///< Speed loop D gain.
    int16_t JointSpeedDS;    ///< Speed loop dead-zone setting.
    int16_t JointPosP;       ///< Position loop P gain.
    int16_t JointPosI;       ///< Position loop I gain.
    int16_t JointPosD;       ///< Position loop D gain.
    int16_t JointPosDS;      ///< Position loop dead-zone setting.
};

/// @brief The controller's diagnosis snapshot (byte-packed, 43 bytes). Flags are true when the condition holds.
struct RobotDiagnosis {
    uint8_t armCanbusStatus;          ///< CAN bus status of the arm.
    float armPowerCurrent;            ///< Arm supply current, A.
    float armPowerVoltage;            ///< Arm supply voltage, V.
    bool armPowerStatus;              ///< Arm power on.
    int8_t contorllerTemp;            ///< Controller temperature, °C.
    uint8_t contorllerHumidity;       ///< Controller humidity, %.
    bool remoteHalt;                  ///< Remote halt active.
    bool softEmergency;               ///< Software emergency stop active.
    bool remoteEmergency;             ///< Remote emergency stop active.
    bool robotCollision;              ///< A collision was detected.
    bool forceControlMode;            ///< Force control (hand guiding) mode active.
    bool brakeStuats;                 ///< Brake status.
    float robotEndSpeed;              ///< End speed, m/s.
    int32_t robotMaxAcc;              ///< Maximum acceleration setting of the controller.
    bool orpeStatus;                  ///< Safety IO (ORPE) status.
    bool enableReadPose;              ///< Pose reading enabled.
    bool robotMountingPoseChanged;    ///< The mounting pose was changed.
    bool encoderErrorStatus;          ///< Encoder error.
    bool staticCollisionDetect;       ///< Static collision detection enabled.
    uint8_t jointCollisionDetect;     ///< Joints that detected a collision.
    bool encoderLinesError;           ///< Encoder line count error.
    bool jointErrorStatus;            ///< A joint reports an error.
    bool singularityOverSpeedAlarm;   ///< Over-speed alarm near a singularity.
    bool robotCurrentAlarm;           ///< Current alarm.
    uint8_t toolIoError;              ///< Tool IO error code.
    bool robotMountingPoseWarning;    ///< Mounting pose warning.
    uint16_t macTargetPosBufferSize;  ///< Size of the controller's target position buffer.
    uint16_t macTargetPosDataSize;    ///< Number of target positions in that buffer.
    uint8_t macDataInterruptWarning;  ///< Target data interruption warning.
};

/// @brief Versions of one joint (zero-terminated texts).
struct RobotJointVersion {
    char hwVersion[8];   ///< Hardware version, at most 7 characters.
    char swVersion[16];  ///< Software version, at most 15 characters.
};

/// @brief Device information of the arm (byte-packed, 465 bytes; zero-terminated texts).
struct RobotDevInfo {
    uint8_t type;                  ///< Device type.
    char revision[16];             ///< Controller revision, at most 15 characters (e.g. "V4.5.0").
    char manuID[16];               ///< Manufacturer, at most 15 characters.
    char jointType[16];            ///< Joint type, at most 15 characters.
    RobotJointVersion jointVer[8]; ///< Versions of the joints (six used).
    char desc[64];                 ///< Description, at most 11 characters are kept.
    char jointProductID[8][16];    ///< Product identifier of each joint, at most 15 characters each.
    char slaveDevVersion[16];      ///< Slave device version, at most 15 characters.
    char extendIoBoardVersion[16]; ///< Extension IO board version, at most 11 characters are kept.
};

#pragma pack(pop)

/// @brief One digital IO point as the controller lists it. Note the order: value before type.
struct RobotDiagnosisIODesc {
    uint8_t addr;   ///< Address.
    uint8_t value;  ///< Value, 0 or 1 (value before type, unlike the wire message).
    uint8_t type;   ///< Type byte.
};

/// @brief One analog IO point as the controller lists it.
struct RobotAnalogIODesc {
    uint8_t addr;  ///< Address.
    float value;   ///< Value as the controller reports it (volts for voltage points).
    uint8_t type;  ///< Type byte.
};

/* ---------- IO enumerations ---------- */

/// @brief Kind of an IO point. Types 0–7 are the interface board's; 8–10 label tool IO in lists.
enum RobotIoType : int {
    BoardControllerDigitalInput = 0,   ///< Digital input of the board's controller section ("SI00", "CI00", "LI00", ...).
    BoardControllerDigitalOutput = 1,  ///< Digital output of the board's controller section ("SO00", "CO00", "LO00", ...).
    BoardControllerAnalogInput = 2,    ///< Analog input of the controller section (no points).
    BoardControllerAnalogOutput = 3,   ///< Analog output of the controller section (no points).
    BoardUserDigitalInput = 4,         ///< Digital input of the board's user section ("F1"–"F6", "U_DI_00", ...).
    BoardUserDigitalOutput = 5,        ///< Digital output of the board's user section ("U_DO_00", ...).
    BoardUserAnalogInput = 6,          ///< Analog input of the user section ("VI0"–"VI3").
    BoardUserAnalogOutput = 7,         ///< Analog output of the user section ("VO0", "VO1", "CO0", "CO1").
    ToolDigitalInput = 8,              ///< Tool digital IO configured as input ("T_DI/O_00"–"T_DI/O_03").
    ToolDigitalOutput = 9,             ///< Tool digital IO configured as output.
    ToolAnalogInput = 10               ///< Tool analog input ("T_AI_00", "T_AI_01").
};

/// @brief State of a digital point.
enum IO_STATUS : int {
    IO_STATUS_OFF = 0,  ///< Off (low).
    IO_STATUS_ON = 1    ///< On (high).
};

/// @brief The four tool digital IO pins.
enum ToolDigitalIOAddr : int {
    TOOL_DIGITAL_IO_0 = 0,  ///< "T_DI/O_00".
    TOOL_DIGITAL_IO_1 = 1,  ///< "T_DI/O_01".
    TOOL_DIGITAL_IO_2 = 2,  ///< "T_DI/O_02".
    TOOL_DIGITAL_IO_3 = 3   ///< "T_DI/O_03".
};

/// @brief Direction of a tool digital IO pin.
enum ToolIOType : int {
    TOOL_IO_IN = 0,  ///< Input.
    TOOL_IO_OUT = 1  ///< Output.
};

/// @brief Code of the tool supply voltage; the controller gives the values their meaning.
enum ToolPowerType : int {
    OUT_0V = 0,   ///< Code 0 (supply off).
    OUT_12V = 1,  ///< Code 1 (12 V).
    OUT_24V = 2   ///< Code 2 (24 V).
};

/// @brief One IO point of the library's IO catalogue, with its value.
struct RobotIoDesc {
    char ioId[32];       ///< Catalogue name (the same as `ioName`), at most 31 characters.
    RobotIoType ioType;  ///< Type of the point.
    char ioName[32];     ///< Catalogue name, at most 31 characters, e.g. "U_DO_00".
    int ioAddr;          ///< Address.
    double ioValue;      ///< Value: 0 or 1 for digital points, the controller's analog value (volts for voltage points), -1 when no value was read.
};

/// @brief Gravity component reported by the controller.
struct RobotGravityComponent {
    float x;  ///< x component.
    float y;  ///< y component.
    float z;  ///< z component.
};

/// @brief Reduced-mode limits and safety configuration of the controller (values and units are the controller's).
struct RobotSafetyConfig {
    uint16_t robotReducedConfigJointSpeed[6];  ///< Reduced-mode speed limit of each joint.
    uint32_t robotReducedConfigTcpSpeed;       ///< Reduced-mode TCP speed limit.
    uint32_t robotReducedConfigTcpForce;       ///< Reduced-mode TCP force limit.
    uint32_t robotReducedConfigMomentum;       ///< Reduced-mode momentum limit.
    uint32_t robotReducedConfigPower;          ///< Reduced-mode power limit.
    uint8_t robotSafeguradResetConfig;         ///< Safeguard reset configuration.
    uint8_t robotOperationalModeConfig;        ///< Operational mode configuration.
};

/// @brief Status of the safety IO (ORPE) as the controller reports it.
struct OrpeSafetyStatus {
    uint8_t orpePause;             ///< Safety pause input.
    uint8_t orpeStop;              ///< Safety stop input.
    uint8_t orpeError[16];         ///< Safety error bytes.
    uint8_t systemEmergencyStop;   ///< System emergency stop.
    uint8_t reducedModeError;      ///< Reduced-mode error.
    uint8_t safetyguardResetSucc;  ///< Safeguard reset succeeded.
};

/* ---------- robot events ---------- */

/**
 * @brief Types of robot events the library reacts to. The controller may send any other value.
 *
 * Besides the values below, events 1001–1300 (controller events) and
 * 2001–2999 except 2123 (hardware events) end a blocking move.
 */
enum RobotEventType : int {
    RobotEvent_moveControlDoneA = 6,       ///< A stop, pause or continue is complete.
    RobotEvent_collision = 8,              ///< A collision; ends a blocking move with 20008.
    RobotEvent_startupDone = 20,           ///< Start-up done; the event code is the start-up result (`ROBOT_SERVICE_STATE`).
    RobotEvent_shutdownDone = 21,          ///< Shutdown done.
    RobotEvent_atTrackTargetPos = 22,      ///< The arm reached the target of a move; a blocking move returns 0.
    RobotEvent_controllerAbnormal = 26,    ///< Controller fault; ends a blocking move with 20026.
    RobotEvent_socketDisconnected = 27,    ///< "Server disconnected.": raised by the library when the connection is lost; ends a blocking move with 10004.
    RobotEvent_handShakeSucc = 35,         ///< Handshake succeeded.
    RobotEvent_handShakeFailed = 36,       ///< Handshake failed.
    RobotEvent_initIkParam = 42,           ///< Joint 6 full-turn setting: enabled when the event code is above 0.
    RobotEvent_moveControlDoneB = 44,      ///< Like `RobotEvent_moveControlDoneA`.
    RobotEvent_pauseDone = 45,             ///< A pause is complete.
    RobotEvent_continueDone = 46,          ///< A continue is complete.
    RobotEvent_none = 1000                 ///< Never sent; stands for "no event".
};

/// @brief One robot event, as delivered to the robot-event callback.
struct RobotEventInfo {
    int eventType;             ///< A `RobotEventType` value, or any other value the controller sends.
    int eventCode;             ///< Code whose meaning depends on the type (the start-up result for 20).
    std::string eventContent;  ///< Text of the event, e.g. "Robot startup done.".
};

/* ---------- peripheral and process records ---------- */

/// @brief Seam-tracking parameters kept by the controller.
struct SeamTracking {
    bool trackEnable;             ///< Seam tracking on.
    wayPoint_S currentRoadPoint;  ///< Current waypoint of the seam.
    wayPoint_S nextRoadPoint;     ///< Next waypoint of the seam.
    int timeInterval;             ///< Time interval (controller units).
    double currentPosError[3];    ///< Current position error x, y, z, m.
    double maxVel;                ///< Velocity limit.
    double maxAcc;                ///< Acceleration limit.
    bool paraChanged;             ///< The parameters changed.
};

/// @brief Weaving parameters, sent in member order; their meaning lies with the controller.
struct WeaveMove {
    bool enable;     ///< Weaving on.
    int intParam;    ///< Integer parameter.
    double param1;   ///< First parameter.
    double param2;   ///< Second parameter.
    double param3;   ///< Third parameter.
    double param4;   ///< Fourth parameter.
};

/// @brief Speed-regulation mode configuration; its meaning lies with the controller.
struct RegulateSpeedModeConfig_t {
    double value1;           ///< First value.
    double value2;           ///< Second value.
    double jointValues1[6];  ///< First value per joint.
    double jointValues2[6];  ///< Second value per joint.
};

/// @brief An opaque block of recognition parameters stored on the controller under a kind.
struct RobotRecongnitionParam {
    uint8_t type;       ///< Kind of the block.
    uint8_t dataLen;    ///< Number of valid bytes in `data`.
    /// The bytes; only the first `dataLen` are used.
    uint8_t data[256];
};

/* ---------- pose-file tracks ---------- */

/// @brief One pose of a pose file (`ServiceInterface::FlangeAndToolInfo`).
struct FlangeAndToolInfo {
    wayPoint_S flangeWaypoint;  ///< Flange waypoint reached by inverse kinematics (joints in rad, pose in m).
    Pos toolPosition;           ///< Tool position as the file gave it, converted to metres.
    Ori toolOrientation;        ///< Tool orientation: the quaternion of the file's roll, pitch and yaw.
};

/* ---------- motion and controller enumerations ---------- */

/// @brief Kind of a track move through the global waypoint list.
enum move_track : int {
    NO_TRACK = 0,                   ///< No track kind.
    TRACKING = 1,                   ///< Tracking.
    ARC_CIR = 2,                    ///< Arc or circle through the points.
    CARTESIAN_MOVEP = 3,            ///< Cartesian MoveP: blended line segments (blend radius of the global settings).
    CARTESIAN_CUBICSPLINE = 4,      ///< Cartesian cubic spline.
    CARTESIAN_UBSPLINEINTP = 5,     ///< Cartesian uniform B-spline interpolation.
    CARTESIAN_GNUBSPLINEINTP = 6,   ///< Cartesian non-uniform B-spline interpolation.
    CARTESIAN_LOOKAHEAD = 7,        ///< Cartesian look-ahead (takes the joint limits).
    JIONT_CUBICSPLINE = 8,          ///< Joint cubic spline.
    JOINT_UBSPLINEINTP = 9,         ///< Joint uniform B-spline; the track playback cycle applies.
    JOINT_GNUBSPLINEINTP = 10,      ///< Joint non-uniform B-spline.
    ARC = 11,                       ///< Arc: sent as `ARC_CIR` with blend 1.0 and loop count 0.
    CARTESIAN_MOVEP_ARC = 12,       ///< Arc keeping the global loop count: sent as `ARC_CIR` with blend 1.0.
    CARTESIAN_CIRCLE = 13,          ///< Circle: sent as `ARC_CIR` with blend -1.0 and loop count 0.
    CARTESIAN_ARC_ORI_FIXED = 14,   ///< Arc with fixed orientation: sent as `ARC_CIR` with blend -1.0 and loop count 1.
    CARTESIAN_CIRCLE_ORI_FIXED = 101///< Circle with fixed orientation: sent as `ARC_CIR` with blend -1.0 and loop count 1.
};

/// @brief Axis of teach jogging.
enum teach_mode : int {
    NO_TEACH = 0,  ///< No jogging.
    JOINT1 = 1,    ///< Joint 1.
    JOINT2 = 2,    ///< Joint 2.
    JOINT3 = 3,    ///< Joint 3.
    JOINT4 = 4,    ///< Joint 4.
    JOINT5 = 5,    ///< Joint 5.
    JOINT6 = 6,    ///< Joint 6.
    MOV_X = 7,     ///< Along x of the teach frame.
    MOV_Y = 8,     ///< Along y of the teach frame.
    MOV_Z = 9,     ///< Along z of the teach frame.
    ROT_X = 10,    ///< About x of the teach frame.
    ROT_Y = 11,    ///< About y of the teach frame.
    ROT_Z = 12     ///< About z of the teach frame.
};

/// @brief Move-control command of `ServiceInterface::rootServiceRobotMoveControl`.
enum RobotMoveControlCommand : int {
    RobotMoveSlowStop = 0,  ///< Slow stop.
    RobotMovePause = 1,     ///< Pause.
    RobotMoveContinue = 2   ///< Continue a paused move.
};

/// @brief Tool orientation calibration method; 0–2 take three orientation postures, 3–5 take two.
enum ToolKinematicsOriCalibrateMathod : int {
    ToolOriCalibrateMathod_xOxy = 0,  ///< X from the first to the second tool point, Y toward the third.
    ToolOriCalibrateMathod_yOyz = 1,  ///< Y from the first to the second tool point, Z toward the third.
    ToolOriCalibrateMathod_zOzx = 2,  ///< Z from the first to the second tool point, X toward the third.
    ToolOriCalibrateMathod_TxRBz_TxyPBzAndTyABnz = 3,  ///< Tool X points down in the first posture, Y down in the second.
    ToolOriCalibrateMathod_TyRBz_TyzPBzAndTzABnz = 4,  ///< Tool Y points down in the first posture, Z down in the second.
    ToolOriCalibrateMathod_TzRBz_TzxPBzAndTxABnz = 5   ///< Tool Z points down in the first posture, X down in the second.
};

/// @brief Robot type number reported at login; selects the nominal lengths of the kinematic model (0 default).
enum RobotType : int {
    RobotType_0 = 0,  ///< Type 0, the default model.
    RobotType_1,      ///< Type 1.
    RobotType_2,      ///< Type 2.
    RobotType_3,      ///< Type 3.
    RobotType_4,      ///< Type 4.
    RobotType_5,      ///< Type 5.
    RobotType_6,      ///< Type 6.
    RobotType_7,      ///< Type 7.
    RobotType_8,      ///< Type 8.
    RobotType_9       ///< Type 9.
};

/// @brief Current robot state; numbers defined by the controller.
enum RobotState : int {
    RobotStopped = 0,  ///< Stopped.
    RobotRunning = 1,  ///< Running.
    RobotPaused = 2,   ///< Paused.
    RobotResumed = 3   ///< Resumed.
};

/// @brief Work mode; numbers defined by the controller.
enum RobotWorkMode : int {
    RobotModeSimulator = 0,  ///< Simulation mode.
    RobotModeReal = 1        ///< Real arm.
};

/// @brief Robot control command, sent unchanged; numbers defined by the controller.
enum RobotControlCommand : int {
    RobotRelease = 0,                     ///< Release the brakes.
    RobotBrake = 1,                       ///< Apply the brakes.
    OverspeedWarning = 2,                 ///< Over-speed warning.
    OverspeedRecover = 3,                 ///< Recover from over-speed.
    DisableForceJoint = 4,                ///< Disable force joints.
    EnableForceJoint = 5,                 ///< Enable force joints.
    ToProcedure = 6,                      ///< Switch to procedure mode.
    ToNormal = 7,                         ///< Switch to normal mode.
    EnableReadPose = 8,                   ///< Enable pose reading.
    DisableReadPose = 9,                  ///< Disable pose reading.
    MountingPoseChanged = 10,             ///< The mounting pose changed.
    MountingPoseUnChanged = 11,           ///< The mounting pose is unchanged.
    EnableStaticCollisionDetect = 12,     ///< Enable static collision detection.
    DisableStaticCollisionDetect = 13,    ///< Disable static collision detection.
    ClearSingularityOverSpeedAlarm = 14,  ///< Clear the singularity over-speed alarm.
    ClearRobotCurrentAlarm = 15           ///< Clear the current alarm.
};

/// @brief Start-up result: the code of the start-up-done event; numbers defined by the controller.
enum ROBOT_SERVICE_STATE : int {
    ROBOT_SERVICE_READY = 0,            ///< Ready.
    ROBOT_SERVICE_STARTING = 1,         ///< Starting.
    ROBOT_SERVICE_WORKING = 2,          ///< Working: the arm has started.
    ROBOT_SERVICE_CLOSING = 3,          ///< Closing.
    ROBOT_SERVICE_CLOSED = 4,           ///< Closed.
    ROBOT_SETVICE_FAULT_POWER = 5,      ///< Power fault.
    ROBOT_SETVICE_FAULT_BRAKE = 6,      ///< Brake fault.
    ROBOT_SETVICE_FAULT_NO_ROBOT = 7    ///< No arm.
};

/// @brief Step of an interface board firmware update, sent unchanged.
enum update_board_firmware_cmd : int {
    update_master_board_firmware_trans_start = 1,  ///< Master board: start of the transfer.
    update_master_board_firmware_trans_data = 2,   ///< Master board: a block of data.
    update_master_board_firmware_trans_end = 3,    ///< Master board: end of the transfer.
    update_slave_board_firmware_trans_start = 4,   ///< Slave board: start of the transfer.
    update_slave_board_firmware_trans_data = 5,    ///< Slave board: a block of data.
    update_slave_board_firmware_trans_end = 6      ///< Slave board: end of the transfer.
};

/// @brief Type of a dynamics-identification excitation trajectory, sent unchanged.
enum Robot_Dyn_identify_traj : int {
    Dyn_identify_traj_none = 0,   ///< None.
    Dyn_identify_traj_robot = 1,  ///< Identify the arm.
    Dyn_identify_traj_tool = 2    ///< Identify the tool.
};

/// @cond INTERNAL
/* ---------- layout checks: these records cross the binary interface ---------- */

static_assert(sizeof(JointCommonData) == 60, "JointCommonData must stay byte-packed");
static_assert(offsetof(JointCommonData, JointTagCurrent) == 10, "JointCommonData layout");
static_assert(offsetof(JointCommonData, JointMINPos) == 28, "JointCommonData layout");
static_assert(offsetof(RobotDiagnosis, armPowerCurrent) == 1, "RobotDiagnosis must stay byte-packed");
static_assert(offsetof(RobotDiagnosis, robotEndSpeed) == 18, "RobotDiagnosis layout");
static_assert(offsetof(RobotDiagnosis, macTargetPosBufferSize) == 38, "RobotDiagnosis layout");
static_assert(sizeof(RobotDiagnosis) == 43, "RobotDiagnosis must stay byte-packed");
static_assert(offsetof(RobotDevInfo, revision) == 1, "RobotDevInfo must stay byte-packed");
static_assert(offsetof(RobotDevInfo, desc) == 241, "RobotDevInfo layout");
static_assert(sizeof(RobotDevInfo) == 465, "RobotDevInfo must stay byte-packed");
static_assert(sizeof(wayPoint_S) == 104, "wayPoint_S layout");
static_assert(sizeof(RobotDiagnosisIODesc) == 3, "RobotDiagnosisIODesc layout");
/// @endcond

}  // namespace zarn_robot_namespace

#endif  // ZARNROBOTTYPES_H
