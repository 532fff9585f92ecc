/**
 * @file serviceinterface.h
 * @brief The facade of libzarnrobotcontroller: `ServiceInterface` and its callback types.
 *
 * Create one `ServiceInterface`, log in to the controller, then drive the arm
 * through its operations. Every operation returns a `RobotErrorCode` value
 * (0 on success); outputs travel by reference.
 */
// The facade of libzarnrobotcontroller: create one ServiceInterface, log in to
// the controller, then drive the arm through its operations. Every operation
// returns a RobotErrorCode value (0 on success); outputs travel by reference.
#ifndef SERVICEINTERFACE_H
#define SERVICEINTERFACE_H

#include <mutex>
#include <vector>

#include "zarnrobottypes.h"

/// @cond INTERNAL
class RobotControlServices;
class RobotIoService;
class RobotMoveService;
class RobotConveyorTrack;
class robotOtherService;
class ForceControl;
class RobotLogPrint;
/// @endcond

/**
 * @brief Joint-status push: the status of the six joints.
 *
 * Runs on the library's receive thread at the controller's push rate.
 * @param status `count` records, joint 1 first; valid only during the call.
 * @param count Number of records (6).
 * @param arg The argument given at registration.
 */
typedef void (*RealTimeJointStatusCallback)(const zarn_robot_namespace::JointStatus* status, int count, void* arg);
/**
 * @brief Waypoint push: the arm's current joint angles with their flange pose.
 *
 * The pose is the library's forward kinematics of the pushed joint angles.
 * Runs on the library's receive thread at the controller's push rate.
 * @param waypoint The waypoint; valid only during the call.
 * @param arg The argument given at registration.
 */
typedef void (*RealTimeRoadPointCallback)(const zarn_robot_namespace::wayPoint_S* waypoint, void* arg);
/**
 * @brief End-speed push. Runs on the library's receive thread.
 * @param speed Speed of the flange, m/s.
 * @param arg The argument given at registration.
 */
typedef void (*RealTimeEndSpeedCallback)(double speed, void* arg);
/**
 * @brief A robot event. Runs on the facade's event thread, one call per event, in arrival order.
 * @param event The event; the record and its text are valid only during the call.
 * @param arg The argument given at registration.
 */
typedef void (*RobotEventCallback)(const zarn_robot_namespace::RobotEventInfo* event, void* arg);
/**
 * @brief MoveP progress of a pose-file track. Runs on the library's receive thread.
 * @param step Index (0-based) of the pose in the pose file that the arm has reached;
 *        the last known index is repeated for steps that map to no pose.
 * @param arg The argument given at registration.
 */
typedef void (*RealTimeMovepStepNumNotifyCallback)(int step, void* arg);
/**
 * @brief A diagnostic line of the library.
 *
 * Runs on the thread that logs (an application thread, the receive thread or
 * the event thread), one line per call, while the process-wide log lock is
 * held: return quickly and call no operation of the library from it.
 * @param level Level of the line.
 * @param text The line, without a line end, at most 2047 characters; valid only during the call.
 * @param arg The argument given at registration.
 */
typedef void (*RobotLogPrintCallback)(zarn_robot_namespace::LOG_LEVEL level, const char* text, void* arg);

/**
 * @brief The client of one controller: login, state, parameters, IO, motion, kinematics and callbacks.
 *
 * @section si_use Use
 * Construct (nothing is sent), optionally register the log callback, call
 * `robotServiceLogin`, register the push and event callbacks, use the
 * operations, `robotServiceLogout`, destroy. Several facades may exist in one
 * process; each has its own connection.
 *
 * @section si_codes Codes of a controller request
 * An operation that talks to the controller sends one request and waits for
 * the answer of the same command type for at most 1.5 s. Besides the codes
 * named with each operation it may return:
 * - 10004 `ErrCode_SocketDisconnect`: not logged in (nothing is sent), or the
 *   connection was lost or logged out while the call waited (it then returns at once);
 * - 10007 `ErrCode_RequestTimeout`: no answer within 1.5 s;
 * - 10008 `ErrCode_SendRequestError`: the request could not be written;
 * - 10023 `ErrCode_ResponseHasError`: the controller refused (any failure code but 4);
 * - 10024 `ErrCode_RealRobotNotExist`: the controller answered failure code 4 (no real arm).
 *
 * On 10023 and 10024 the controller's own reason is logged and kept for the
 * calling thread: `robotServiceGetLastControllerMessage()`.
 *
 * Requests of the same command type from several threads are sent one after
 * the other; requests of different types run in parallel.
 *
 * @section si_block How long calls block
 * - A controller request: up to 1.5 s.
 * - Start-up with `wait`: up to 60 s; shutdown and handshake with a wait: up to 30 s;
 *   pause, continue and stops: up to 1.5 s for the answer plus 4 s for the completion event.
 * - Read-back setters (collision class, tool configuration): about 0.5 s;
 *   safety configuration: up to 0.6 s more.
 * - `robotServiceEnableForceControlPlan`: one second before it sends.
 * - A blocking move (`isBlock` true): no time-out. It returns when the
 *   controller reports how the move ended or the connection is lost; stop it
 *   from another thread with `robotMoveStop()` or `robotMoveFastStop()`.
 *   `robotServiceSetLivenessCheck` bounds it (and start-up, shutdown and
 *   handshake) by the controller's silence: 10007 when it stops answering.
 * - Local computations (kinematics, frames, calibration) and the motion
 *   settings do not block and need no connection.
 *
 * @section si_moves Results of moves
 * Moves take the process-wide motion settings and offset, unless given a
 * `MoveProfile_t`. With `isBlock` false a move returns once the controller
 * accepted it (up to 1.5 s). With `isBlock` true it returns only when the
 * move has ended, without a time-out:
 * - 0 when the arm reached the target (robot event 22);
 * - 10004 when the connection is lost (or was down before the move was sent);
 * - 20008 after a collision (event 8), 20026 after a controller fault (event 26),
 *   20000 + the event type after a controller event 1001–1299 or a hardware
 *   event 2001–2999 (except 2123), 21300 after a stop (event 1300), 21301 for
 *   another ending event.
 *
 * Failures before the move runs: 10002 for a null array or a target that is
 * not finite (NaN or infinite angles, positions or orientations; nothing is
 * sent), 10020 when the request cannot be built, or a @ref si_codes "request code". Stop a blocking
 * move from another thread with `robotMoveStop()` or `robotMoveFastStop()`.
 * Blocking moves of several threads at once share one queue of ending events
 * per connection: each event ends one of them (a lost connection ends all).
 * `getErrDescByCode` has a text for each of these results.
 *
 * @section si_threads Threads
 * Any application thread may call any operation at any time; no exception
 * leaves the library. The joint-status, waypoint, end-speed and MoveP
 * callbacks run on the receive thread of the connection, the robot-event
 * callback on the facade's event thread. A callback must return quickly; it
 * must not wait for a controller answer (the receive thread would have to
 * deliver it), must not register a callback of its own kind, and must not
 * destroy the facade. Once a registration returns, the callback it replaced
 * is no longer running and is never called again.
 *
 * @section si_process Process-wide settings
 * The kinematic model (robot type and DH lengths) is the one reported by the
 * first successful login of the process (robot type 0 until then); later
 * logins do not change it. The motion settings (speed and acceleration
 * limits, tool, offset, blend radius, arrival-ahead rule, global waypoint
 * list) and the log callback are shared by every facade and thread and are
 * kept across logout and destruction.
 */
class ZARN_ROBOT_API ServiceInterface {
public:
    /** @brief Creates the services and the event thread; connects nothing and sends nothing. */
    ServiceInterface();
    /**
     * @brief Logs out if needed, stops the receive and event threads and releases everything.
     *
     * Returns once no callback of this facade runs any more. The process-wide
     * settings and the log callback stay.
     */
    ~ServiceInterface();
    ServiceInterface(const ServiceInterface&) = delete;             ///< Not copyable.
    ServiceInterface& operator=(const ServiceInterface&) = delete;  ///< Not copyable.

    /* ---------- login, logout, connection ---------- */
    /// @name Login, logout and connection
    ///@{
    /**
     * @brief Connects to the controller and logs in.
     *
     * Starts the connection's receive thread, logs in, installs the kinematic
     * model if no login of the process has done so yet, and reads the joint 1
     * and joint 6 full-turn flags. Blocks for the TCP connect and up to three
     * requests of 1.5 s each. A login answer that carries a failure code still
     * returns 0 with the connection up, but installs no model.
     * @param host IPv4 address of the controller, e.g. "192.168.1.10", or a host
     *        name that the system's resolver turns into one (e.g. "localhost").
     * @param port TCP port of the controller's server (8899 by default), 1–65535.
     * @param userName User name.
     * @param password Password.
     * @return 0; 10002 for a null host, user name or password; 10003 when the
     *         connection cannot be made (a host name that does not resolve, bad
     *         address or port, nobody listening, or this facade is already connected); 10005 when the request cannot
     *         be built; 10010 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int robotServiceLogin(const char* host, int port, const char* userName, const char* password);
    /**
     * @brief Connects and logs in, and reports the robot type and DH lengths of the controller.
     *
     * As the four-argument form.
     * @param host IPv4 address or host name of the controller.
     * @param port TCP port of the controller's server, 1–65535.
     * @param userName User name.
     * @param password Password.
     * @param[out] robotType Robot type the controller reports.
     * @param[out] dhPara DH lengths the controller reports, m.
     * @return As the four-argument form.
     */
    int robotServiceLogin(const char* host, int port, const char* userName, const char* password,
                          zarn_robot_namespace::RobotType& robotType, zarn_robot_namespace::RobotDhPara& dhPara);
    /**
     * @brief Closes the connection and joins its receive thread; sends nothing.
     *
     * Every call of another thread that waits for the controller returns
     * 10004 at once, and every robot event that arrived before the logout has
     * been handed to the event callback when it returns. Callbacks stay
     * registered; a new login may follow.
     * @return 0, also when not logged in.
     */
    int robotServiceLogout();
    /**
     * @brief Reports whether the connection is up.
     * @param[out] status true while connected.
     * @return 1 when connected, 0 when not (the same as `status`).
     */
    int robotServiceGetConnectStatus(bool& status);
    /**
     * @brief Reads from the controller whether joint 6 may turn a full turn either way.
     * @param[out] enable The controller's joint 6 full-turn flag.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetJoint6Rotate360EnableFlag(bool& enable);
    /**
     * @brief Sets this facade's liveness check of waits that have no bound of their own.
     *
     * Off by default. While a blocking move or track, a start-up, shutdown or
     * handshake with a wait runs, the waiting thread asks the controller a
     * cheap question (a heartbeat) every `intervalMs` unless something arrived
     * from it meanwhile. When nothing at all arrived for longer than
     * `silenceLimitMs`, the wait ends with 10007 and a log line names the
     * silent controller (host:port). A long move may legitimately push
     * nothing, so silence alone does not end a wait: only unanswered questions do.
     * Takes effect for waits that start after the call.
     * @param intervalMs Time between two questions, ms.
     * @param silenceLimitMs Longest silence before a wait ends, ms; 0 switches the check off.
     * @return 0; 10002 for a negative value, or an interval of 0 with a limit.
     */
    int robotServiceSetLivenessCheck(int intervalMs, int silenceLimitMs);
    ///@}

    /* ---------- error texts and log callback ---------- */
    /// @name Error texts and log callback
    ///@{
    /**
     * @brief The text of a code, e.g. "Request timeout." for 10007.
     *
     * The results of blocking moves that are not members of `RobotErrorCode`
     * (20008, 20026, 20000 + a controller or hardware event, 21300, 21301; see
     * @ref si_moves) have texts too, e.g. "Motion interrupted by a collision."
     * for 20008; a move result of an unnamed event reads, for 21250,
     * "Motion interrupted by controller event 1250.".
     * @param code A code returned by an operation.
     * @return The text, or an empty string for a value no operation returns.
     */
    std::string getErrDescByCode(zarn_robot_namespace::RobotErrorCode code);
    /**
     * @brief The controller's own text for the last request of the calling thread, if refused.
     *
     * When the controller answers a request with a failure code, the operation
     * returns its code as usual (10023 or 10024), logs the controller's text in
     * one more line (level 3) and keeps the text for the thread that made the
     * request, e.g. "target outside the joint ranges".
     * @return The text of the calling thread's last request when the controller
     *         refused it; an empty string when that request was not refused, or
     *         the thread has made none.
     */
    std::string robotServiceGetLastControllerMessage();
    /**
     * @brief Sends the library's few standard-output lines to the log callback instead.
     *
     * Process-wide. By default a few operations write a line to standard
     * output ("rootServiceRobotMoveControl called.cmd:0", the board-IO
     * set-by-name line and a few failure lines). With true these lines go to
     * the log callback at level 0 instead (without a line end), and nothing is
     * written to standard output; false restores the default.
     * @param toLog true to send the lines to the log callback.
     * @return 0.
     */
    int robotServiceSetConsoleLinesToLog(bool toLog);
    /**
     * @brief Registers the process-wide log callback, shared by every facade.
     *
     * A later registration replaces the earlier one; null switches the log
     * off. With no callback nothing is formatted. Once this returns, the
     * previous callback is not called again.
     * @param cb Callback for every diagnostic line (see `RobotLogPrintCallback`), or null.
     * @param arg Passed back to `cb` unchanged.
     * @return 0.
     */
    int robotServiceRegisterLogPrintCallback(RobotLogPrintCallback cb, void* arg);
    ///@}

    /* ---------- real-time pushes and callbacks ---------- */
    /// @name Real-time pushes and callbacks
    /// Callbacks of the pushes run on the library's receive thread, the
    /// robot-event callback on the event thread (see @ref si_threads).
    ///@{
    /**
     * @brief Switches the controller's joint-status push on or off (a request).
     * @param enable true to receive pushes.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRealTimeJointStatusPush(bool enable);
    /**
     * @brief Switches the controller's joint-angle push, delivered as waypoints, on or off (a request).
     * @param enable true to receive pushes.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRealTimeRoadPointPush(bool enable);
    /**
     * @brief Switches the controller's end-speed push on or off (a request).
     * @param enable true to receive pushes.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRealTimeEndSpeedPush(bool enable);
    /**
     * @brief Registers the joint-status callback and switches the push on (or off for null).
     *
     * The push switch is a request (up to 1.5 s) whose result is ignored: a
     * callback registered while disconnected is stored, and the push stays
     * off until `robotServiceSetRealTimeJointStatusPush(true)` after a login.
     * @param cb Callback run on the receive thread, or null to remove it.
     * @param arg Passed back to `cb` unchanged.
     * @return 0.
     */
    int robotServiceRegisterRealTimeJointStatusCallback(RealTimeJointStatusCallback cb, void* arg);
    /**
     * @brief Registers the waypoint callback and switches the joint-angle push on (or off for null).
     *
     * As `robotServiceRegisterRealTimeJointStatusCallback`.
     * @param cb Callback run on the receive thread, or null to remove it.
     * @param arg Passed back to `cb` unchanged.
     * @return 0.
     */
    int robotServiceRegisterRealTimeRoadPointCallback(RealTimeRoadPointCallback cb, void* arg);
    /**
     * @brief Registers the end-speed callback and switches the end-speed push on (or off for null).
     *
     * As `robotServiceRegisterRealTimeJointStatusCallback`.
     * @param cb Callback run on the receive thread, or null to remove it.
     * @param arg Passed back to `cb` unchanged.
     * @return 0.
     */
    int robotServiceRegisterRealTimeEndSpeedCallback(RealTimeEndSpeedCallback cb, void* arg);
    /**
     * @brief Registers the robot-event callback; sends nothing (events are always pushed).
     *
     * Events that arrive while no callback is registered are still acted on
     * (they end waits and moves) but not delivered.
     * @param cb Callback run on the event thread, or null to remove it.
     * @param arg Passed back to `cb` unchanged.
     * @return 0.
     */
    int robotServiceRegisterRobotEventInfoCallback(RobotEventCallback cb, void* arg);
    /**
     * @brief Registers the MoveP progress callback of pose-file tracks; sends nothing.
     * @param cb Callback run on the receive thread, or null to remove it.
     * @param arg Passed back to `cb` unchanged.
     * @return 0.
     */
    int robotServiceRegisterMovepStepNumNotifyCallback(RealTimeMovepStepNumNotifyCallback cb, void* arg);
    ///@}

    /* ---------- controller state and control ---------- */
    /// @name Controller state and control
    /// Each operation sends one request and waits up to 1.5 s for its answer
    /// (@ref si_codes), unless it says otherwise.
    ///@{
    /**
     * @brief Handshake with the controller.
     * @param isBlock true: also wait up to 30 s for the controller's verdict (robot event 35 or 36).
     * @return 0; with `isBlock`: 10023 when the handshake failed, 10018 when no
     *         verdict came within 30 s; or a @ref si_codes "request code".
     */
    int robotServiceRobotHandShake(bool isBlock);
    /**
     * @brief Starts the arm up: power, brakes released, tool and collision settings.
     * @param toolDynamicsParam Tool centre of mass (m) and payload (kg); the inertia is not sent.
     * @param collisionClass Collision sensitivity class, passed to the controller unchecked.
     * @param readPose Whether the controller reads the pose at start-up.
     * @param staticCollisionDetect Whether static collision detection is on.
     * @param maxAcc Maximum acceleration setting, passed unchecked.
     * @param[out] result With `wait`: the start-up result of the controller's
     *        start-up-done event (`ROBOT_SERVICE_WORKING` when started); without
     *        `wait` left as it was.
     * @param wait true: wait up to 60 s until the controller reports the start-up done (robot event 20).
     * @return 0; 10002 when the tool values are not finite or too large for the
     *         wire (nothing sent); 10006 when no start-up-done event came within 60 s;
     *         or a @ref si_codes "request code".
     */
    int rootServiceRobotStartup(const zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam,
                                unsigned char collisionClass, bool readPose, bool staticCollisionDetect, int maxAcc,
                                zarn_robot_namespace::ROBOT_SERVICE_STATE& result, bool wait);
    /**
     * @brief Shuts the arm down.
     * @param wait true: wait up to 30 s until the controller reports the shutdown done (robot event 21).
     * @return 0; 10001 when no shutdown-done event came within 30 s; or a @ref si_codes "request code".
     */
    int robotServiceRobotShutdown(bool wait);
    /**
     * @brief Sends a robot control command (brakes, over-speed, force joints, ...).
     * @param command The command, passed unchecked; the controller judges it.
     * @return 0, or a @ref si_codes "request code".
     */
    int rootServiceRobotControl(zarn_robot_namespace::RobotControlCommand command);
    /**
     * @brief Switches the arm's power.
     * @param value true on, false off.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServicePowerControl(bool value);
    /**
     * @brief Releases the brakes.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceReleaseBrake();
    /**
     * @brief Recovers the arm after a collision.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceCollisionRecover();
    /**
     * @brief Reads the work mode.
     * @param[out] mode The controller's work mode.
     * @return 0, 10010 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotWorkMode(zarn_robot_namespace::RobotWorkMode& mode);
    /**
     * @brief Sets the work mode.
     * @param mode The mode, passed unchecked; the controller judges it.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotWorkMode(zarn_robot_namespace::RobotWorkMode mode);
    /**
     * @brief Reads the robot state (stopped, running, paused, ...).
     * @param[out] state The controller's robot state.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotCurrentState(zarn_robot_namespace::RobotState& state);
    /**
     * @brief Reads the diagnosis snapshot: power, temperatures, alarms, buffers.
     * @param[out] robotDiagnosis The snapshot.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotDiagnosisInfo(zarn_robot_namespace::RobotDiagnosis& robotDiagnosis);
    /**
     * @brief Reads whether a real arm is connected to the controller.
     * @param[out] exist true for a real arm.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetIsRealRobotExist(bool& exist);
    /**
     * @brief Reads the device information: revision, manufacturer, joint versions.
     * @param[out] devInfo The information; texts are zero-terminated and cut to their field.
     * @return 0, 10010 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotDevInfoService(zarn_robot_namespace::RobotDevInfo& devInfo);
    /**
     * @brief Reads the gravity component.
     * @param[out] gravityComponent The controller's values.
     * @return 0, 10010 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotGravityComponent(zarn_robot_namespace::RobotGravityComponent& gravityComponent);
    /**
     * @brief Reads the status of the joints.
     * @param[out] jointStatus Array of `count` records, joint 1 first; records
     *        beyond the controller's list are left as they were.
     * @param count Number of records the array holds (6 for all joints); 0 still asks the controller.
     * @return 0; 10002 for a negative count or a null array with a positive count
     *         (nothing sent); 10010 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int robotServiceGetRobotJointStatus(zarn_robot_namespace::JointStatus* jointStatus, int count);
    /**
     * @brief Reads the current joint angles.
     * @param[out] jointParam Joint angles, rad.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetJointAngleInfo(zarn_robot_namespace::JointParam& jointParam);
    /**
     * @brief Asks the controller to correct a waypoint with its calibration.
     * @param wayPoint The waypoint (pose in m and quaternion, joints in rad).
     * @param[out] correctedWayPoint The controller's corrected waypoint.
     * @return 0; 10002 when `wayPoint` holds a value that is not finite (nothing sent);
     *         10010 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int robotServiceGetCorrectedWaypoint(zarn_robot_namespace::wayPoint_S wayPoint,
                                         zarn_robot_namespace::wayPoint_S& correctedWayPoint);
    /**
     * @brief Declares the current pose the arm's origin pose.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotAtOriginPose();
    /**
     * @brief Reads the safety configuration (reduced-mode limits).
     * @param[out] safetyConfig The configuration.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotSafetyConfig(zarn_robot_namespace::RobotSafetyConfig& safetyConfig);
    /**
     * @brief Sets the safety configuration and checks that it holds.
     *
     * Reads the device information first; a controller whose revision is
     * before 3.1 (or that cannot tell) is left alone and the result is 0.
     * Otherwise the configuration is sent and read back up to six times,
     * 100 ms apart (about 0.6 s plus the requests).
     * @param safetyConfig The configuration.
     * @return 0; 10001 when the read-back never matched; or a @ref si_codes "request code".
     */
    int robotServiceSetRobotSafetyConfig(const zarn_robot_namespace::RobotSafetyConfig& safetyConfig);
    /**
     * @brief Reads the status of the safety IO (ORPE).
     * @param[out] safetyStatus The status.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetOrpeSafetyStatus(zarn_robot_namespace::OrpeSafetyStatus& safetyStatus);
    /**
     * @brief Sets the safety pause input.
     * @param data Value of the input, passed unchecked.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotOrpePause(unsigned char data);
    /**
     * @brief Sets the safety stop input.
     * @param data Value of the input, passed unchecked.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotOrpeStop(unsigned char data);
    /**
     * @brief Sets the safety error bytes.
     * @param data `len` bytes, sent in order.
     * @param len Number of bytes; 0 sends an empty list.
     * @return 0; 10002 for a negative length or a null array with a positive length
     *         (nothing sent); or a @ref si_codes "request code".
     */
    int robotServiceSetRobotOrpeError(unsigned char* data, int len);
    /**
     * @brief Clears the system emergency stop.
     * @param data Value passed to the controller unchecked.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceClearSystemEmergencyStop(unsigned char data);
    /**
     * @brief Clears a reduced-mode error.
     * @param data Value passed to the controller unchecked.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceClearReducedModeError(unsigned char data);
    /**
     * @brief Reports a successful safeguard reset.
     * @param data Value passed to the controller unchecked.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceRobotSafetyguardResetSucc(unsigned char data);
    /**
     * @brief Starts the controller's project (the safety stop input set to 0).
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotProjectStartup();
    /**
     * @brief Stops the controller's project (the safety stop input set to 1).
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotProjectStop();
    /**
     * @brief Reports the MAC communication status; always true, without a request.
     * @param[out] value true.
     * @return 0.
     */
    int robotServiceGetMacCommunicationStatus(bool& value);
    ///@}

    /* ---------- controller parameters ---------- */
    /// @name Controller parameters
    /// Each operation sends one request and waits up to 1.5 s for its answer
    /// (@ref si_codes), unless it says otherwise.
    ///@{
    /**
     * @brief Sets the tool's centre of mass and payload on the controller.
     * @param toolDynamicsParam Centre of mass relative to the flange (m) and payload (kg),
     *        sent in single precision; the inertia is not sent.
     * @return 0; 10002 when a value is not finite or too large for single precision
     *         (nothing sent); or a @ref si_codes "request code".
     */
    int robotServiceSetToolDynamicsParam(const zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam);
    /**
     * @brief Sets a tool without mass: centre and payload all zero.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetNoneToolDynamicsParam();
    /**
     * @brief Reads the tool's centre of mass and payload from the controller.
     * @param[out] toolDynamicsParam Centre (m) and payload (kg); the inertia reads as zero.
     *        Left as it was on failure.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetToolDynamicsParam(zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam);
    /**
     * @brief Sets the collision class and waits until the controller reports it.
     *
     * After the request the class is read back up to three times, 150 ms
     * apart (about 0.5 s plus the requests).
     * @param grade Collision class, passed to the controller unchecked.
     * @return 0; 10001 when the read-back never showed the class; or a @ref si_codes "request code".
     */
    int robotServiceSetRobotCollisionClass(int grade);
    /**
     * @brief Reads the collision class in force.
     * @param[out] collisionClass The class; left as it was when the read fails.
     * @return 0, 10010 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotCollisionCurrentService(int& collisionClass);
    /**
     * @brief Sets the six joint offsets.
     * @param jointOffset Offsets, rad.
     * @return 0; 10002 when a value is not finite (nothing sent); or a @ref si_codes "request code".
     */
    int robotServiceSetRobotJointOffset(zarn_robot_namespace::RobotJointOffset& jointOffset);
    /**
     * @brief Reads the driver data of the joints.
     * @param[out] jointCommonData Array of `count` records, joint 1 first; records
     *        beyond the controller's list are left as they were.
     * @param count Number of records the array holds (6 for all joints); 0 still asks the controller.
     * @return 0; 10002 for a negative count or a null array with a positive count
     *         (nothing sent); 10005 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int robotServiceGetJointCommonData(zarn_robot_namespace::JointCommonData* jointCommonData, int count);
    /**
     * @brief Sets the current loop P gain of a joint (gain 0).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_CurrentIP(int joint, unsigned short value);
    /**
     * @brief Sets the current loop I gain of a joint (gain 1).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_CurrentII(int joint, unsigned short value);
    /**
     * @brief Sets the current loop D gain of a joint (gain 2).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_CurrentID(int joint, unsigned short value);
    /**
     * @brief Sets the speed loop P gain of a joint (gain 3).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_SpeedP(int joint, unsigned short value);
    /**
     * @brief Sets the speed loop I gain of a joint (gain 4).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_SpeedI(int joint, unsigned short value);
    /**
     * @brief Sets the speed loop D gain of a joint (gain 5).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_SpeedD(int joint, unsigned short value);
    /**
     * @brief Sets the speed loop dead-zone setting of a joint (gain 6).
     * @param joint Joint number, passed unchecked.
     * @param value Setting value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_SpeedDS(int joint, unsigned short value);
    /**
     * @brief Sets the position loop P gain of a joint (gain 7).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_PosP(int joint, unsigned short value);
    /**
     * @brief Sets the position loop I gain of a joint (gain 8).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_PosI(int joint, unsigned short value);
    /**
     * @brief Sets the position loop D gain of a joint (gain 9).
     * @param joint Joint number, passed unchecked.
     * @param value Gain value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_PosD(int joint, unsigned short value);
    /**
     * @brief Sets the position loop dead-zone setting of a joint (gain 10).
     * @param joint Joint number, passed unchecked.
     * @param value Setting value.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetJointParam_PosDS(int joint, unsigned short value);
    /**
     * @brief Saves a joint's parameters into its flash memory.
     * @param joint Joint number, passed unchecked.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceJointSaveDataFlash(int joint);
    /**
     * @brief Sends one step of an interface board firmware update.
     * @param cmd Step: start, a block of data, or end, for the master or the slave board.
     * @param data `length` bytes of firmware (may be null when `length` is 0).
     * @param length Number of bytes.
     * @return 0; 10005 for a null `data` with a positive length (nothing sent);
     *         or a @ref si_codes "request code".
     */
    int robotServiceUpdateRobotBoardFirmware(zarn_robot_namespace::update_board_firmware_cmd cmd, const void* data,
                                             unsigned short length);
    /**
     * @brief Reads whether the last firmware update succeeded.
     * @param[out] value true on success.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetBoardFirmwareUpdateResultService(bool& value);
    /**
     * @brief Reads the name of the controller's network device.
     * @param[out] ethernetDeviceName The name.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotEthernetDeviceName(std::string& ethernetDeviceName);
    /**
     * @brief Reads the controller's server version text.
     * @param[out] versionInfo The text.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetServerVersionInfo(std::string& versionInfo);
    /**
     * @brief Allows or forbids hand guiding while a project runs.
     * @param enable true to allow.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceSetEnableForceTeachWhenProjectIsRunning(bool enable);
    /**
     * @brief Does nothing; kept for compatibility (the maximum acceleration travels with the start-up).
     * @param maxAcc Ignored.
     * @return 0, also when disconnected.
     */
    int robotServiceSetRobotMaxACC(int maxAcc);
    ///@}

    /* ---------- kinematics ---------- */
    /// @name Kinematics
    /// Computed locally with the process-wide kinematic model (see
    /// @ref si_process); no connection needed, nothing blocks.
    ///@{
    /**
     * @brief Forward kinematics: the flange pose of six joint angles.
     * @param jointAngle Six joint angles, rad.
     * @param size Number of angles; must be 6.
     * @param[out] waypoint Flange pose in the base frame (m, quaternion) and the
     *        joint angles; untouched on failure.
     * @return 0; 10002 when `size` is not 6, the array is null or an angle is not finite.
     */
    int robotServiceRobotFk(const double* jointAngle, int size, zarn_robot_namespace::wayPoint_S& waypoint);
    /**
     * @brief Inverse kinematics: the joint angles nearest to a reference that put the flange at a pose.
     *
     * Solutions with a joint at or beyond ±174.8° are never returned. With a
     * joint's full-turn flag set (joints 1 and 6, read at login), that joint
     * may come back up to a full turn beyond ±π when the reference lies there.
     * @param jointAngleRef Six reference joint angles, rad.
     * @param position Flange position in the base frame, m.
     * @param orientation Flange orientation in the base frame (normalised first).
     * @param[out] waypoint The pose and the chosen joint angles; untouched on failure.
     * @return 0; 10002 for a null reference; 10012 when no admissible solution exists
     *         (also for non-finite input or a zero quaternion).
     */
    int robotServiceRobotIk(const double* jointAngleRef, const zarn_robot_namespace::Pos& position,
                            const zarn_robot_namespace::Ori& orientation, zarn_robot_namespace::wayPoint_S& waypoint);
    /**
     * @brief Inverse kinematics: every admissible solution of a flange pose (up to eight).
     * @param position Flange position in the base frame, m.
     * @param orientation Flange orientation in the base frame.
     * @param[out] waypoints Emptied, then one waypoint per solution (pose recomputed from its joints).
     * @return 0, also when there is no solution (the list is then empty).
     */
    int robotServiceRobotIk(const zarn_robot_namespace::Pos& position, const zarn_robot_namespace::Ori& orientation,
                            std::vector<zarn_robot_namespace::wayPoint_S>& waypoints);
    ///@}

    /* ---------- orientation and frame transforms ---------- */
    /// @name Orientation and frame transforms
    /// Computed locally; no connection needed, nothing blocks. Outputs are
    /// left untouched on failure.
    ///@{
    /**
     * @brief Converts a rotation matrix into a quaternion.
     * @param rotationMatrix Nine values, row-major.
     * @param[out] orientation The quaternion.
     * @return 0; 10002 for a null matrix; 10001 when the matrix gives no quaternion
     *         (zero norm or non-finite entries).
     */
    int robotServiceOriMatrixToQuaternion(double* rotationMatrix, zarn_robot_namespace::Ori& orientation);
    /**
     * @brief Converts a quaternion into roll, pitch and yaw (single-precision accuracy, about 1e-7).
     * @param orientation The quaternion.
     * @param[out] rpy Roll, pitch, yaw in rad, for R = Rz(rz)·Ry(ry)·Rx(rx).
     * @return 0; 10002 when the quaternion is not finite.
     */
    int quaternionToRPY(const zarn_robot_namespace::Ori& orientation, zarn_robot_namespace::Rpy& rpy);
    /**
     * @brief Converts roll, pitch and yaw into a quaternion (angles taken in single precision).
     * @param rpy Roll, pitch, yaw in rad, for R = Rz(rz)·Ry(ry)·Rx(rx).
     * @param[out] orientation The quaternion.
     * @return 0; 10002 when an angle is not finite.
     */
    int RPYToQuaternion(const zarn_robot_namespace::Rpy& rpy, zarn_robot_namespace::Ori& orientation);
    /**
     * @brief Expresses the tool pose of a flange pose in a frame.
     *
     * `userCoord.coordType` 0: the tool pose in the base frame. 2: the tool
     * pose in the user frame. 1 (end frame): the tool itself when the frame's
     * `toolDesc` is the none tool, else position 0 and identity orientation.
     * @param flangePositionOnBase Flange position in the base frame, m.
     * @param flangeOrientationOnBase Flange orientation in the base frame.
     * @param userCoord The frame.
     * @param toolInEndDesc The tool (TCP relative to the flange).
     * @param[out] toolEndPositionOnUserCoord Tool position in the frame, m.
     * @param[out] toolEndOrientationOnUserCoord Tool orientation in the frame.
     * @return 0; 10016 when the user frame cannot be built (bad method, degenerate
     *         teach points) or an input is not finite; 10002 when a teach posture or the
     *         frame's tool is not finite.
     */
    int baseToUserCoordinate(const zarn_robot_namespace::Pos& flangePositionOnBase,
                             const zarn_robot_namespace::Ori& flangeOrientationOnBase,
                             const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                             const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                             zarn_robot_namespace::Pos& toolEndPositionOnUserCoord,
                             zarn_robot_namespace::Ori& toolEndOrientationOnUserCoord);
    /**
     * @brief The tool pose, in the base frame, of a flange pose.
     * @param flangePositionOnBase Flange position in the base frame, m.
     * @param flangeOrientationOnBase Flange orientation in the base frame.
     * @param toolInEndDesc The tool (TCP relative to the flange).
     * @param[out] toolEndPositionOnBase Tool position in the base frame, m.
     * @param[out] toolEndOrientationOnBase Tool orientation in the base frame.
     * @return 0; 10002 when an input is not finite.
     */
    int baseToBaseAdditionalTool(const zarn_robot_namespace::Pos& flangePositionOnBase,
                                 const zarn_robot_namespace::Ori& flangeOrientationOnBase,
                                 const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                                 zarn_robot_namespace::Pos& toolEndPositionOnBase,
                                 zarn_robot_namespace::Ori& toolEndOrientationOnBase);
    /**
     * @brief The flange pose, in the base frame, of a tool pose given in a frame.
     * @param toolEndPositionOnUserCoord Tool position in the frame, m.
     * @param toolEndOrientationOnUserCoord Tool orientation in the frame (normalised first).
     * @param userCoord The frame: `coordType` 0 (base) or 2 (user).
     * @param toolInEndDesc The tool (TCP relative to the flange).
     * @param[out] flangePositionOnBase Flange position in the base frame, m.
     * @param[out] flangeOrientationOnBase Flange orientation in the base frame.
     * @return 0; 10002 for the end frame (`coordType` 1) or a teach posture that is not
     *         finite; 10017 for another frame type, a zero or non-finite quaternion or a
     *         user frame that cannot be built.
     */
    int userToBaseCoordinate(const zarn_robot_namespace::Pos& toolEndPositionOnUserCoord,
                             const zarn_robot_namespace::Ori& toolEndOrientationOnUserCoord,
                             const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                             const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                             zarn_robot_namespace::Pos& flangePositionOnBase,
                             zarn_robot_namespace::Ori& flangeOrientationOnBase);
    /**
     * @brief A point given in a frame, in base coordinates.
     * @param userCoordPoint The point in the frame, m.
     * @param userCoord The frame: `coordType` 0 (copied) or 2 (user).
     * @param[out] basePoint The point in the base frame, m.
     * @return 0; 10002 for another frame type or a teach posture that is not finite;
     *         10017 when the user frame cannot be built.
     */
    int userCoordPointToBasePoint(const zarn_robot_namespace::Pos& userCoordPoint,
                                  const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                  zarn_robot_namespace::Pos& basePoint);
    /**
     * @brief The tool orientation of a flange orientation: `endOrientation` ⊗ `toolInEndOrientation` (not normalised).
     * @param toolInEndOrientation The tool orientation relative to the flange.
     * @param endOrientation The flange orientation.
     * @param[out] toolOrientation The tool orientation.
     * @return 0; 10002 when an input is not finite.
     */
    int endOrientation2ToolOrientation(zarn_robot_namespace::Ori& toolInEndOrientation,
                                       const zarn_robot_namespace::Ori& endOrientation,
                                       zarn_robot_namespace::Ori& toolOrientation);
    /**
     * @brief The flange orientation of a tool orientation: `toolOrientation` ⊗ conjugate(`toolInEndOrientation`).
     * @param toolInEndOrientation The tool orientation relative to the flange.
     * @param toolOrientation The tool orientation.
     * @param[out] endOrientation The flange orientation.
     * @return 0; 10002 when an input is not finite.
     */
    int toolOrientation2EndOrientation(zarn_robot_namespace::Ori& toolInEndOrientation,
                                       const zarn_robot_namespace::Ori& toolOrientation,
                                       zarn_robot_namespace::Ori& endOrientation);
    ///@}

    /* ---------- record initialisers ---------- */
    /// @name Record initialisers
    ///@{
    /**
     * @brief Sets a position to (0, 0, 0).
     * @param[out] position The record.
     */
    static void initPosDataType(zarn_robot_namespace::Pos& position);
    /**
     * @brief Sets an orientation to the identity (w 1, x y z 0).
     * @param[out] orientation The record.
     */
    static void initOriDataType(zarn_robot_namespace::Ori& orientation);
    /**
     * @brief Sets a relative offset to none: disabled, position 0, identity orientation.
     * @param[out] moveRelative The record.
     */
    static void initMoveRelativeDataType(zarn_robot_namespace::MoveRelative& moveRelative);
    /**
     * @brief Sets a waypoint to the zero posture with its flange pose.
     *
     * The pose comes from the kinematic model in force, so it changes after
     * the first login of the process installs another robot type.
     * @param[out] waypoint The record.
     */
    static void initWayPointDataType(zarn_robot_namespace::wayPoint_S& waypoint);
    /**
     * @brief Sets a tool to none: position 0, identity orientation.
     * @param[out] toolInEndDesc The record.
     */
    static void initToolInEndDescDataType(zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    /**
     * @brief Sets a frame to the base frame: every member zero, the tool none.
     * @param[out] coord The record.
     */
    static void initCoordCalibrateByJointAngleAndToolDataType(
        zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coord);
    /**
     * @brief Sets an inertia tensor to zero.
     * @param[out] toolInertia The record.
     */
    static void initToolInertiaDataType(zarn_robot_namespace::ToolInertia& toolInertia);
    /**
     * @brief Sets tool dynamics to zero, inertia included.
     * @param[out] toolDynamicsParam The record.
     */
    static void initToolDynamicsParamDataType(zarn_robot_namespace::ToolDynamicsParam& toolDynamicsParam);
    ///@}

    /* ---------- calibration ---------- */
    /// @name Calibration
    /// Computed locally; no connection needed, nothing blocks. Outputs are
    /// left untouched on failure.
    ///@{
    /**
     * @brief Tool calibration: the tool centre point and, optionally, the tool orientation.
     * @param toolPositionCalibrateWaypoints At least four flange waypoints in which
     *        the tool centre point touched one fixed point in space.
     * @param toolOrientationCalibrateWaypoints Empty (position only, orientation identity),
     *        three waypoints for methods 0–2 or two waypoints for methods 3–5.
     * @param method How the orientation waypoints define the tool axes.
     * @param[out] toolInEndDesc The tool: TCP in the flange frame (m) and orientation.
     * @return 0; 10014 for fewer than four position points or a wrong orientation count
     *         or method; 10013 when the points give no solution (singular, parallel
     *         directions, orientation points within 1 cm).
     */
    int robotServiceToolCalibration(const std::vector<zarn_robot_namespace::wayPoint_S>& toolPositionCalibrateWaypoints,
                                    const std::vector<zarn_robot_namespace::wayPoint_S>& toolOrientationCalibrateWaypoints,
                                    zarn_robot_namespace::ToolKinematicsOriCalibrateMathod method,
                                    zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    /**
     * @brief Tool calibration of the tool centre point only; the orientation is the identity.
     * @param toolPositionCalibrateWaypoints At least four flange waypoints in which
     *        the tool centre point touched one fixed point in space.
     * @param method Not used.
     * @param[out] toolInEndDesc The tool: TCP in the flange frame (m), identity orientation.
     * @return 0; 10013 for fewer than four points or points that give no solution.
     */
    int robotServiceToolCalibration(const std::vector<zarn_robot_namespace::wayPoint_S>& toolPositionCalibrateWaypoints,
                                    char method, zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    /**
     * @brief Checks that a user frame description can be built.
     * @param userCoord The frame (`coordType` must be 2).
     * @return 0 when usable; 10002 for another frame type or unusable teach postures;
     *         10015 for a bad method or degenerate teach points (coincident or collinear within 1 µm).
     */
    int robotServiceCheckUserCoordinate(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord);
    /**
     * @brief User-frame calibration: the base-to-user transform of a frame taught by three postures.
     *
     * A base point p has user coordinates R·p + t.
     * @param userCoord The frame (`coordType` must be 2).
     * @param[out] bInWPos t: translation, three values, m.
     * @param[out] bInWOri R: nine values, row-major; rows are the user x, y, z axes in the base frame.
     * @param[out] wInBPos Origin of the user frame in the base frame, three values, m.
     * @return 0; 10002 for null outputs, another frame type or unusable teach postures;
     *         10015 for a bad method or degenerate teach points.
     */
    int robotServiceUserCoordinateCalibration(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                              double bInWPos[3], double bInWOri[9], double wInBPos[3]);
    ///@}

    /* ---------- move profile and global motion settings ---------- */
    /// @name Move profile and global motion settings
    /// Process-wide: shared by every facade and thread, kept across logout;
    /// nothing is sent and no connection is needed. Every move assembles its
    /// profile from one consistent copy of them. Until set, the joint limits
    /// are 0.4363 rad/s and rad/s² (25°), the end limits 0.03 m/s and m/s² and
    /// 1.7453 rad/s and rad/s² (100°), the jerk ratio 0.5, the blend radius
    /// 0.02 m, the playback cycle 0.1 s, no tool, no offset, no arrival-ahead rule.
    ///@{
    /**
     * @brief Resets the settings to their initial values, except the motion tool and the jerk ratio.
     *
     * Empties the global waypoint list and resets the limits, the offset, the
     * blend radius, the playback cycle, the loop count, the arrival-ahead rule
     * and the frame type of the teach frame.
     * @return 0.
     */
    int robotServiceInitGlobalMoveProfile();
    /**
     * @brief Sets the joint acceleration limits of joint-type moves.
     * @param moveMaxAcc Six limits, rad/s², each in (0, 167.55] (9600°/s²).
     * @return 0; 10002 when any value is outside the range (none of the six is stored).
     */
    int robotServiceSetGlobalMoveJointMaxAcc(const zarn_robot_namespace::JointVelcAccParam& moveMaxAcc);
    /**
     * @brief Sets the joint velocity limits of joint-type moves.
     * @param moveMaxVelc Six limits, rad/s, each in (0, 8.7268] (500°/s).
     * @return 0; 10002 when any value is outside the range (none of the six is stored).
     */
    int robotServiceSetGlobalMoveJointMaxVelc(const zarn_robot_namespace::JointVelcAccParam& moveMaxVelc);
    /**
     * @brief Reads the joint acceleration limits.
     * @param[out] moveMaxAcc Six limits, rad/s².
     */
    void robotServiceGetGlobalMoveJointMaxAcc(zarn_robot_namespace::JointVelcAccParam& moveMaxAcc);
    /**
     * @brief Reads the joint velocity limits.
     * @param[out] moveMaxVelc Six limits, rad/s.
     */
    void robotServiceGetGlobalMoveJointMaxVelc(zarn_robot_namespace::JointVelcAccParam& moveMaxVelc);
    /**
     * @brief Sets the end linear acceleration limit of line and Cartesian track moves.
     * @param moveMaxAcc Limit, m/s², in (0, 80.01].
     * @return 0; 10002 outside the range (nothing stored).
     */
    int robotServiceSetGlobalMoveEndMaxLineAcc(double moveMaxAcc);
    /**
     * @brief Sets the end linear velocity limit of line and Cartesian track moves.
     * @param moveMaxVelc Limit, m/s, in (0, 5.01].
     * @return 0; 10002 outside the range (nothing stored).
     */
    int robotServiceSetGlobalMoveEndMaxLineVelc(double moveMaxVelc);
    /**
     * @brief Sets the end angular acceleration limit of line and Cartesian track moves.
     * @param moveMaxAcc Limit, rad/s², in (0, 3.1418] (180.01°).
     * @return 0; 10002 outside the range (nothing stored).
     */
    int robotServiceSetGlobalMoveEndMaxAngleAcc(double moveMaxAcc);
    /**
     * @brief Sets the end angular velocity limit of line and Cartesian track moves.
     * @param moveMaxVelc Limit, rad/s, in (0, 3.1418] (180.01°).
     * @return 0; 10002 outside the range (nothing stored).
     */
    int robotServiceSetGlobalMoveEndMaxAngleVelc(double moveMaxVelc);
    /**
     * @brief Reads the end linear acceleration limit.
     * @param[out] moveMaxAcc Limit, m/s².
     */
    void robotServiceGetGlobalMoveEndMaxLineAcc(double& moveMaxAcc);
    /**
     * @brief Reads the end linear velocity limit.
     * @param[out] moveMaxVelc Limit, m/s.
     */
    void robotServiceGetGlobalMoveEndMaxLineVelc(double& moveMaxVelc);
    /**
     * @brief Reads the end angular acceleration limit.
     * @param[out] moveMaxAcc Limit, rad/s².
     */
    void robotServiceGetGlobalMoveEndMaxAngleAcc(double& moveMaxAcc);
    /**
     * @brief Reads the end angular velocity limit.
     * @param[out] moveMaxVelc Limit, rad/s.
     */
    void robotServiceGetGlobalMoveEndMaxAngleVelc(double& moveMaxVelc);
    /**
     * @brief Sets the jerk-to-acceleration ratio of moves.
     * @param acc Ratio in [0, 1.00001).
     * @return 0; 10002 outside the range (nothing stored).
     */
    int robotServiceSetJerkAccRatio(double acc);
    /**
     * @brief Reads the jerk-to-acceleration ratio.
     * @param[out] acc The ratio.
     */
    void robotServiceGetJerkAccRatio(double& acc);
    /** @brief Empties the global waypoint list of track moves. */
    void robotServiceClearGlobalWayPointVector();
    /**
     * @brief Appends a waypoint to the global waypoint list of track moves.
     * @param wayPoint The waypoint (pose in m and quaternion, joints in rad), copied.
     * @return 0; 10022 when the list already holds 24000 points (nothing added).
     */
    int robotServiceAddGlobalWayPoint(const zarn_robot_namespace::wayPoint_S& wayPoint);
    /**
     * @brief Appends the waypoint of six joint angles (forward kinematics) to the global list.
     * @param jointAngle Six joint angles, rad.
     * @return 0; 10002 for a null array or an angle that is not finite; 10022 when the
     *         list already holds 24000 points.
     */
    int robotServiceAddGlobalWayPoint(const double* jointAngle);
    /**
     * @brief Copies the global waypoint list.
     * @param[out] wayPointVector Emptied, then every point in order.
     */
    void robotServiceGetGlobalWayPointVector(std::vector<zarn_robot_namespace::wayPoint_S>& wayPointVector);
    /**
     * @brief Sets the blend radius of track moves.
     * @param value Radius, m, in (0, 0.0501).
     * @return 0; 10002 outside the range (nothing stored).
     */
    int robotServiceSetGlobalBlendRadius(float value);
    /**
     * @brief Reads the blend radius.
     * @return The radius, m.
     */
    float robotServiceGetGlobalBlendRadius();
    /**
     * @brief Sets the playback cycle of joint B-spline tracks (`JOINT_UBSPLINEINTP`); any finite value.
     * @param second Cycle, s.
     * @return 0; 10002 for a NaN or infinite cycle (nothing stored).
     */
    int robotServiceSetTrackPlaybackCycle(double second);
    /**
     * @brief Reads the playback cycle of joint B-spline tracks.
     * @return The cycle, s.
     */
    double robotServiceGetTrackPlaybackCycle();
    /**
     * @brief Sets how many times circle tracks repeat; not checked.
     * @param times Loop count.
     */
    void robotServiceSetGlobalCircularLoopTimes(int times);
    /**
     * @brief Reads the loop count of circle tracks.
     * @return The count.
     */
    int robotServiceGetGlobalCircularLoopTimes();
    /**
     * @brief Sets the offset applied to the target of every move, given in the base frame.
     * @param relativeMoveOnBase The offset (position in m, orientation); `ena` false removes it.
     * @return 0; 10002 when a value is not finite (nothing stored).
     */
    int robotServiceSetMoveRelativeParam(const zarn_robot_namespace::MoveRelative& relativeMoveOnBase);
    /**
     * @brief Sets the offset applied to the target of every move, given in a frame.
     *
     * Each move converts the offset into base terms at its target; a move
     * whose conversion fails runs without an offset.
     * @param relativeMoveOnUserCoord The offset in the frame (position in m, orientation);
     *        `ena` false removes it.
     * @param userCoord The frame of the offset (`coordType` 0 base, 2 user).
     * @return 0; 10002 when a value of the offset or the frame is not finite (nothing stored).
     */
    int robotServiceSetMoveRelativeParam(const zarn_robot_namespace::MoveRelative& relativeMoveOnUserCoord,
                                         const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord);
    /**
     * @brief Moves arrive exactly: no arrival-ahead rule.
     * @return 0.
     */
    int robotServiceSetNoArrivalAhead();
    /**
     * @brief Moves count as arrived a distance ahead of their target.
     *
     * Line and joint moves are then sent as tracking moves.
     * @param distance Distance, m; any finite value.
     * @return 0; 10002 for a NaN or infinite distance (nothing stored).
     */
    int robotServiceSetArrivalAheadDistanceMode(double distance);
    /**
     * @brief Moves count as arrived a time ahead of their end.
     *
     * Line and joint moves are then sent as tracking moves.
     * @param second Time, s; any finite value.
     * @return 0; 10002 for a NaN or infinite time (nothing stored).
     */
    int robotServiceSetArrivalAheadTimeMode(double second);
    /**
     * @brief Moves blend into the next one a distance ahead of their target.
     * @param distance Distance, m; any finite value.
     * @return 0; 10002 for a NaN or infinite distance (nothing stored).
     */
    int robotServiceSetArrivalAheadBlendDistanceMode(double distance);
    /**
     * @brief Sets the frame of Cartesian teach jogging.
     * @param coordSystem The frame (base, end or user), copied.
     * @return 0; 10002 when a posture or the tool is not finite (nothing stored).
     */
    int robotServiceSetTeachCoordinateSystem(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coordSystem);
    /**
     * @brief Sets the tool that moves carry; nothing is sent to the controller.
     * @param toolInEndDesc The tool (TCP relative to the flange, m).
     * @return 0; 10002 when the tool is not finite (nothing stored).
     */
    int robotServiceSetToolKinematicsParam(const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    /**
     * @brief Moves carry no tool.
     * @return 0.
     */
    int robotServiceSetNoneToolKinematicsParam();
    /**
     * @brief Reads the tool that moves carry.
     * @param[out] toolInEndDesc The tool.
     * @return 0.
     */
    int robotServiceGetToolKinematicsParam(zarn_robot_namespace::ToolInEndDesc& toolInEndDesc);
    ///@}

    /* ---------- motion execution ---------- */
    /// @name Motion execution
    /// Joint, line, track and follow moves, teach jogging and move control;
    /// @ref si_moves "results of moves" lists what a move returns.
    ///@{
    /**
     * @brief Joint move to a waypoint's joint angles.
     * @param wayPoint The target; its joint angles (rad) are used, its pose anchors the global offset.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move".
     */
    int robotServiceJointMove(zarn_robot_namespace::wayPoint_S& wayPoint, bool isBlock);
    /**
     * @brief Joint move to six joint angles.
     * @param jointAngle Six joint angles, rad.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10002 for a null array or non-finite angles.
     */
    int robotServiceJointMove(double* jointAngle, bool isBlock);
    /**
     * @brief Joint move with the caller's profile; the global settings and offset are not used.
     * @param moveProfile Joint limits (rad/s, rad/s²), tool and offset of this move.
     * @param jointAngle Six joint angles, rad.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10002 for a null array or non-finite angles.
     */
    int robotServiceJointMove(zarn_robot_namespace::MoveProfile_t& moveProfile, double* jointAngle, bool isBlock);
    /**
     * @brief Line move of the flange to a waypoint's joint angles.
     *
     * The waypoint's position and orientation are first overwritten with the
     * forward kinematics of its joint angles.
     * @param[in,out] wayPoint The target; its joint angles (rad) are used.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move".
     */
    int robotServiceLineMove(zarn_robot_namespace::wayPoint_S& wayPoint, bool isBlock);
    /**
     * @brief Line move of the flange to the pose of six joint angles.
     * @param jointAngle Six joint angles, rad.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10002 for a null array or non-finite angles.
     */
    int robotServiceLineMove(double* jointAngle, bool isBlock);
    /**
     * @brief Line move with the caller's profile; the global settings and offset are not used.
     * @param moveProfile End limits (m/s, m/s²), tool and offset of this move.
     * @param jointAngle Six joint angles, rad.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10002 for a null array or non-finite angles.
     */
    int robotServiceLineMove(zarn_robot_namespace::MoveProfile_t& moveProfile, double* jointAngle, bool isBlock);
    /**
     * @brief Sends a new target to a running follow move; never blocks for the move.
     * @param jointAngle Six joint angles, rad.
     * @return 0 once the controller accepted it; 10002 for a null array or non-finite
     *         angles; 10020; or a @ref si_codes "request code".
     */
    int robotServiceFollowModeJointMove(double* jointAngle);
    /**
     * @brief Track move through the whole global waypoint list (which stays as it is).
     * @param subMoveMode Kind of track (arc, MoveP, spline, ...).
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10022 with fewer than three
     *         points in the list (nothing sent).
     */
    int robotServiceTrackMove(zarn_robot_namespace::move_track subMoveMode, bool isBlock);
    /**
     * @brief Starts jogging one joint, or one Cartesian axis of the teach frame, until `robotServiceTeachStop`.
     * @param mode Joint (1–6) or Cartesian axis (7–12) to jog.
     * @param direction true positive, false negative.
     * @return 0 once the controller accepted it; 10005 when the request cannot be built;
     *         or a @ref si_codes "request code".
     */
    int robotServiceTeachStart(zarn_robot_namespace::teach_mode mode, bool direction);
    /**
     * @brief Stops teach jogging.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceTeachStop();
    /**
     * @brief Slow stop, pause or continue of the current move, waiting for its completion.
     *
     * Writes "rootServiceRobotMoveControl called.cmd:N" to standard output.
     * Waits up to 1.5 s for the answer and, when the controller completes it
     * later, up to 4 s for its completion event. Move-control calls of several
     * threads run one at a time. A stopped blocking move returns as its
     * ending event decides (21300 for event 1300).
     * @param cmd Slow stop, pause or continue; any other value sends nothing.
     * @return 0 (also for another value of `cmd`); 11025, 11027 or 11028 when the
     *         controller refused; 10001 when the completion event did not come within 4 s;
     *         10010 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int rootServiceRobotMoveControl(zarn_robot_namespace::RobotMoveControlCommand cmd);
    /**
     * @brief Fast stop of the current move, waiting for its completion as `rootServiceRobotMoveControl`.
     * @return 0; 11026 when the controller refused; 10001 when the completion event did not
     *         come within 4 s; 10010 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int robotMoveFastStop();
    /**
     * @brief Slow stop that also raises the interface board's stop event, waiting as a slow stop.
     * @return 0; 11025 when the controller refused; 10001 when the completion event did not
     *         come within 4 s; 10010 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int robotMoveStop();
    /**
     * @brief Enters the mode in which positions are streamed to the CAN bus.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceEnterTcp2CanbusMode();
    /**
     * @brief Leaves the CAN bus streaming mode.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceLeaveTcp2CanbusMode();
    /**
     * @brief Streams waypoints to the CAN bus.
     * @param wayPointVector The waypoints (pose in m and quaternion, joints in rad).
     * @return 0; 10020 when the request cannot be built; or a @ref si_codes "request code".
     */
    int robotServiceSetRobotPosData2Canbus(const std::vector<zarn_robot_namespace::wayPoint_S>& wayPointVector);
    /**
     * @brief Enters the reduced mode.
     * @return true when the request FAILED, false on success.
     */
    bool robotServiceEnterRobotReduceMode();
    /**
     * @brief Leaves the reduced mode.
     * @return true when the request FAILED, false on success.
     */
    bool robotServiceExitRobotReduceMode();
    /**
     * @brief Sets the weaving parameters.
     * @param weaveMove The parameters, sent in member order.
     * @return 0; 10005 when the request cannot be built; or a @ref si_codes "request code".
     */
    int robotServiceSetWeaveMoveParameters(const zarn_robot_namespace::WeaveMove& weaveMove);
    /**
     * @brief Sets the joints' range of motion.
     * @param rangeOfMotion Enable flag and two values per joint, sent in order.
     * @return 0; 10005 when the request cannot be built; or a @ref si_codes "request code".
     */
    int robotServiceSetJointRangeOfMotion(const zarn_robot_namespace::JointRangeOfMotion& rangeOfMotion);
    /**
     * @brief Reads the joints' range of motion.
     * @param[out] rangeOfMotion Enable flag and two values per joint; unchanged on failure.
     * @return 0; 10005 when the answer cannot be read; 10010 when it holds fewer than
     *         13 values; or a @ref si_codes "request code".
     */
    int robotServiceGetJointRangeOfMotion(zarn_robot_namespace::JointRangeOfMotion& rangeOfMotion);
    ///@}

    /* ---------- relative and target-position moves ---------- */
    /// @name Relative and target-position moves
    /// The current pose is read from the controller (a request), the target
    /// computed locally, then run as a joint or line move with the global
    /// settings; `isBlock` and the results are those of every move
    /// (@ref si_moves). A failed read or computation sends no move.
    ///@{
    /**
     * @brief Reads the current joint angles and their flange pose.
     * @param[out] wayPoint The current waypoint (pose in m and quaternion, joints in rad).
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetCurrentWaypointInfo(zarn_robot_namespace::wayPoint_S& wayPoint);
    /**
     * @brief Line move by a displacement, keeping the current orientation.
     * @param coordSystem Frame of the displacement: 0 base, 1 end (its `toolDesc`
     *        orientation gives the axes), 2 user frame.
     * @param relativeMove The displacement (`relativePosition`, m); its orientation and
     *        enable flag are ignored.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10002 for another frame type; the user frame's
     *         check code; 10012 when the target has no joint solution.
     */
    int robotMoveLineToTargetPositionByRelative(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coordSystem,
                                                const zarn_robot_namespace::MoveRelative& relativeMove, bool isBlock);
    /**
     * @brief Joint move by a displacement, keeping the current orientation.
     * @param coordSystem Frame of the displacement: 0 base, 1 end (its `toolDesc`
     *        orientation gives the axes), 2 user frame.
     * @param relativeMove The displacement (`relativePosition`, m); its orientation and
     *        enable flag are ignored.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10002 for another frame type; the user frame's
     *         check code; 10012 when the target has no joint solution.
     */
    int robotMoveJointToTargetPositionByRelative(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& coordSystem,
                                                 const zarn_robot_namespace::MoveRelative& relativeMove, bool isBlock);
    /**
     * @brief Joint angles that put the tool at a position, keeping the current flange orientation.
     * @param userCoord Frame of the position: 0 base or 2 user.
     * @param position Target tool position in that frame, m.
     * @param toolInEndDesc The tool (TCP relative to the flange).
     * @param[out] jointAngle Six joint angles, rad; written only on success.
     * @return 0; 10002 for a null array or another frame type; 10016 or 10017 when the
     *         frame conversion fails; 10012 when there is no joint solution; or a
     *         @ref si_codes "request code" of reading the current pose.
     */
    int getJointAngleByTargetPositionKeepCurrentOri(
        const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
        const zarn_robot_namespace::Pos& position, const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
        double* jointAngle);
    /**
     * @brief Line move that puts the tool at a position, keeping the current flange orientation.
     * @param userCoord Frame of the position: 0 base or 2 user.
     * @param toolEndPosition Target tool position in that frame, m.
     * @param toolInEndDesc The tool (TCP relative to the flange).
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move", or a code of `getJointAngleByTargetPositionKeepCurrentOri`.
     */
    int robotMoveLineToTargetPosition(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                      const zarn_robot_namespace::Pos& toolEndPosition,
                                      const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc, bool isBlock);
    /**
     * @brief Joint move that puts the tool at a position, keeping the current flange orientation.
     * @param userCoord Frame of the position: 0 base or 2 user.
     * @param toolEndPosition Target tool position in that frame, m.
     * @param toolInEndDesc The tool (TCP relative to the flange).
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move", or a code of `getJointAngleByTargetPositionKeepCurrentOri`.
     */
    int robotMoveJointToTargetPosition(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                       const zarn_robot_namespace::Pos& toolEndPosition,
                                       const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc, bool isBlock);
    /**
     * @brief The waypoint that puts the tool at a position from a given current waypoint,
     *        keeping its flange orientation; computed locally, no connection needed.
     * @param sourceWayPoint The current waypoint; its joints are the inverse kinematics reference.
     * @param userCoord Frame of the position: 0 base or 2 user.
     * @param toolEndPosition Target tool position in that frame, m.
     * @param toolInEndDesc The tool (TCP relative to the flange).
     * @param[out] targetWayPoint The target waypoint.
     * @return 0; 10002 for another frame type; 10016 or 10017 when the frame conversion
     *         fails; 10012 when there is no joint solution.
     */
    static int getTargetWaypointByPosition(const zarn_robot_namespace::wayPoint_S& sourceWayPoint,
                                           const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                                           const zarn_robot_namespace::Pos& toolEndPosition,
                                           const zarn_robot_namespace::ToolInEndDesc& toolInEndDesc,
                                           zarn_robot_namespace::wayPoint_S& targetWayPoint);
    /**
     * @brief Turns the tool about an axis through the current tool point, as a line move.
     * @param userCoord Frame of the axis: 0 base or 2 user.
     * @param rotateAxis Axis direction, three values in that frame.
     * @param rotateAngle Angle, rad.
     * @param isBlock true: return when the move has ended.
     * @return @ref si_moves "As for every move"; 10002 for a null axis or another frame type;
     *         10017 when the axis cannot be converted (the line "baseRotateAxis" and
     *         the converted axis then also go to standard output).
     */
    int robotServiceRotateMove(const zarn_robot_namespace::CoordCalibrateByJointAngleAndTool& userCoord,
                               const double* rotateAxis, double rotateAngle, bool isBlock);
    ///@}

    /* ---------- offline tracks and track files ---------- */
    /// @name Offline tracks, pose files and dynamics identification
    /// An offline track is a list of waypoints that the controller keeps and
    /// runs as one motion: clear it, append to it (from memory or from a
    /// joint-angle file), start it. A pose file describes a tool path instead;
    /// the library turns it into joint angles and runs it as MoveP tracks.
    /// Blocking runs end as @ref si_moves "every move" does.
    ///@{

    /// One pose of a pose file: the flange waypoint found for it, and the tool pose as the file gave it.
    typedef zarn_robot_namespace::FlangeAndToolInfo FlangeAndToolInfo;

    /**
     * @brief Appends waypoints to the offline track kept on the controller (one request).
     * @param wayPointVector The waypoints (joint angles in rad; pose in m and quaternion), at most 5000.
     * @return 0; 10002 for more than 5000 waypoints (nothing sent); 10020 when the request
     *         cannot be built; or a @ref si_codes "request code".
     */
    int robotServiceOfflineTrackWaypointAppend(const std::vector<zarn_robot_namespace::wayPoint_S>& wayPointVector);
    /**
     * @brief Appends the waypoints of a joint-angle file to the offline track on the controller.
     *
     * One line per waypoint: up to six joint angles in radians with one
     * separator such as a comma between them; missing angles are 0, a blank
     * line is the zero posture. The file is checked whole before anything is
     * sent, then sent in requests of 2000 waypoints (up to 1.5 s each).
     * @param filePath Path of the file on this machine.
     * @return 0; 10002 when the file cannot be opened, a line is longer than 64 KiB, a value
     *         is no finite number or values lack a separator (nothing sent); 10001 for an
     *         empty file or a read error; otherwise the code of the last request sent
     *         (a failing request ends the upload).
     */
    int robotServiceOfflineTrackWaypointAppend(const char* filePath);
    /**
     * @brief Empties the offline track on the controller.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceOfflineTrackWaypointClear();
    /**
     * @brief Runs the uploaded offline track.
     * @param isBlock true: return when the track has ended (no time-out; stop it from another
     *        thread with `robotServiceOfflineTrackMoveStop()` or `robotMoveStop()`).
     * @return @ref si_moves "As for every move": 0 at the end of the track, 21300 when stopped.
     */
    int robotServiceOfflineTrackMoveStartup(bool isBlock);
    /**
     * @brief Stops the running offline track; a blocking start then returns 21300.
     * @return 0, or a @ref si_codes "request code".
     */
    int robotServiceOfflineTrackMoveStop();
    /**
     * @brief Sends the position of six joint angles to the CAN bus, as one waypoint
     *        (its pose by forward kinematics).
     * @param jointAngle Six joint angles, rad.
     * @return 0; 10002 for a null array; a code of `robotServiceRobotFk`; 10020 when the
     *         request cannot be built; or a @ref si_codes "request code".
     */
    int robotServiceSetRobotPosData2Canbus(double* jointAngle);
    /**
     * @brief Starts the controller's excitation trajectory for dynamics identification.
     * @param trackFile Name of the trajectory file on the controller (not on this machine).
     * @param type Whether the arm or the tool is identified.
     * @param subtype Subtype, the controller's value.
     * @param isBlock true: return when the trajectory has ended (no time-out).
     * @return @ref si_moves "As for every move"; 10002 for a null name.
     */
    int startupOfflineExcitTrajService(const char* trackFile, zarn_robot_namespace::Robot_Dyn_identify_traj type,
                                       int subtype, bool isBlock);
    /**
     * @brief Reads the integers the controller identified from the excitation trajectory.
     * @param[out] result The values; left as it was on failure.
     * @return 0; 10005 when the answer cannot be read; or a @ref si_codes "request code"
     *         (10023 while nothing has been identified).
     */
    int getDynIdentifyResultsService(std::vector<int>& result);

    /**
     * @brief Reads a pose file and finds the flange waypoint of every pose; computed locally,
     *        no connection needed.
     *
     * A pose file holds one tool pose per line: "x y z roll pitch yaw",
     * position in millimetres and roll, pitch, yaw in degrees, in the base
     * frame, separated by blanks. Every pose becomes a flange waypoint by
     * inverse kinematics from the previous one (the first from `startJoint`)
     * with the tool `tool`. Every failure after the file opened empties the
     * global waypoint list.
     * @param filePath Path of the pose file on this machine.
     * @param startJoint Six joint angles (rad) that seed the inverse kinematics of the first pose.
     * @param tool The tool (TCP relative to the flange, m) whose point the file describes.
     * @param[out] points One entry per pose in file order; on failure, the poses before the failing line.
     * @return 0, also for a file without poses; 10002 when the file cannot be opened; 10001
     *         for a line that is not six finite numbers (it also writes "StringToPositionAndRpy
     *         failed." to standard output) or longer than 64 KiB; 10017 when a pose has no
     *         flange pose; 10012 when it has no joint solution.
     */
    int HandlePosesFromFile(const char* filePath, const double* startJoint, zarn_robot_namespace::ToolInEndDesc& tool,
                            std::vector<FlangeAndToolInfo>& points);
    /**
     * @brief Processes a pose file as `moveSorvikTrack` runs it; computed locally, nothing moves.
     *
     * Poses as in `HandlePosesFromFile` (mm and degrees); then each joint is
     * smoothed over the track by a low-pass filter and the flange poses are
     * recomputed from the smoothed joints.
     * @param filePath Path of the pose file on this machine.
     * @param startJoint Six joint angles (rad) that seed the inverse kinematics of the first pose.
     * @param tool The tool (TCP relative to the flange, m).
     * @param[out] points One entry per pose in file order.
     * @param[out] splitIndex 0, the index of the last pose before every reversal of the tool
     *        path, and the index of the last pose: the pieces run as separate MoveP tracks.
     * @return As `HandlePosesFromFile`, but 10002 for a file without poses.
     */
    int sorvikRoadPointHandle(const char* filePath, const double* startJoint, zarn_robot_namespace::ToolInEndDesc& tool,
                              std::vector<FlangeAndToolInfo>& points, std::vector<int>& splitIndex);
    /**
     * @brief Processes a pose file and keeps it for `moveSorvikTrack()`; computed locally.
     * @param filePath Path of the pose file on this machine (mm and degrees, as `HandlePosesFromFile`).
     * @param startJoint Six joint angles (rad) that seed the inverse kinematics of the first pose.
     * @param tool The tool (TCP relative to the flange, m).
     * @param[out] firstPoint The flange waypoint of the first pose, where the application
     *        moves the arm before the run.
     * @return As the five-argument form.
     */
    int sorvikRoadPointHandle(const char* filePath, const double* startJoint, zarn_robot_namespace::ToolInEndDesc& tool,
                              zarn_robot_namespace::wayPoint_S& firstPoint);
    /**
     * @brief Runs a pose file: processes it, moves to its first pose and runs every piece as a MoveP track.
     *
     * Blocks until the last piece has ended, without a time-out; stop it
     * from another thread with `robotMoveStop()`. The first pose is reached by
     * a blocking joint move; each piece between split indices (see the
     * five-argument `sorvikRoadPointHandle`) runs as a blocking
     * CARTESIAN_MOVEP track with blend radius 0.0003 m (pieces of fewer
     * than five poses are skipped). The MoveP progress callback receives the
     * index (0-based) of the reached pose's line in the file. The blend radius
     * in force before is restored afterwards, on success and on failure; the
     * global waypoint list holds the last piece.
     * @param filePath Path of the pose file on this machine (mm and degrees, as `HandlePosesFromFile`).
     * @param startJoint Six joint angles (rad) that seed the inverse kinematics of the first pose.
     * @param tool The tool (TCP relative to the flange, m).
     * @return 0; a code of `sorvikRoadPointHandle` (10002 for a file without poses: nothing is
     *         sent); or the first failing code of a move, @ref si_moves "as for every move".
     */
    int moveSorvikTrack(const char* filePath, double* startJoint, zarn_robot_namespace::ToolInEndDesc& tool);
    /**
     * @brief Runs what the four-argument `sorvikRoadPointHandle` prepared, from where the arm is.
     *
     * Blocks as the three-argument form, without moving to the first pose
     * first. Restores the blend radius and forgets the prepared track however
     * the run ends.
     * @return 0; 10002 when nothing is prepared; or the first failing code of a move,
     *         @ref si_moves "as for every move".
     */
    int moveSorvikTrack();
    ///@}

    /* ---------- board and tool IO ---------- */
    /**
     * @name Board and tool IO
     * Points are checked against the library's IO catalogue before anything is
     * sent: an unknown type, name or address gives 10002 and no traffic. Names
     * are case-sensitive ("U_DO_00", "CI00", "T_DI/O_02", ...); lists come out
     * in byte order of the names. Each read asks the controller (nothing is
     * cached) and waits up to 1.5 s (@ref si_codes); an answer that cannot be
     * read gives 10005.
     */
    ///@{
    /**
     * @brief Lists every point of the given board types with value -1; no traffic.
     * @param types Board types, 0–7.
     * @param[out] ioDescs Emptied, then the points of each type in order.
     * @return 0 (also for an empty list); 10002 for a type outside 0–7 (the list is then empty).
     */
    int robotServiceGetBoardIOConfig(std::vector<zarn_robot_namespace::RobotIoType> types,
                                     std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    /**
     * @brief Lists every point of the given board types with its current value.
     *
     * Reads the four lists of all digital inputs, digital outputs, analog
     * inputs and analog outputs (four requests).
     * @param types Board types, 0–7.
     * @param[out] ioDescs Emptied, then the points of each type; a value is -1 where
     *        the controller's list is too short.
     * @return 0; 10002 for a type outside 0–7 (the points of the types before it are kept);
     *         10005 when an answer cannot be read; or a @ref si_codes "request code".
     */
    int robotServiceGetBoardIOStatus(std::vector<zarn_robot_namespace::RobotIoType> types,
                                     std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    /**
     * @brief Reads one board point by address.
     * @param type Board type 0, 1, 4, 5 (digital), 6 or 7 (analog).
     * @param addr Address of the point within the type.
     * @param[out] value 0.0 or 1.0 for a digital point, the analog value otherwise;
     *        left as it was on failure.
     * @return 0; 10002 when the type has no such address; 10005 when the answer cannot
     *         be read; 10010 when a success answer lacks the point; or a @ref si_codes "request code".
     */
    int robotServiceGetBoardIOStatus(zarn_robot_namespace::RobotIoType type, int addr, double& value);
    /**
     * @brief Reads one board point by name.
     * @param type Board type of the point.
     * @param name Catalogue name, e.g. "U_DI_00" or "VI1".
     * @param[out] value 0.0 or 1.0 for a digital point, the analog value otherwise;
     *        left as it was on failure.
     * @return As the form by address; 10002 when the type has no such name.
     */
    int robotServiceGetBoardIOStatus(zarn_robot_namespace::RobotIoType type, std::string name, double& value);
    /**
     * @brief Sets one board output by address.
     * @param type 1 or 5 (digital output) or 3 or 7 (analog output).
     * @param addr Address of the output within the type.
     * @param value Digital: on when above 0.5. Analog: the value (single precision).
     * @return 0; 10002 for another type, an address the type lacks, or an analog
     *         value that is not finite or beyond single precision; or a @ref si_codes "request code".
     */
    int robotServiceSetBoardIOStatus(zarn_robot_namespace::RobotIoType type, int addr, double value);
    /**
     * @brief Sets one board output by name.
     *
     * Also writes "robotServiceSetBoardIOStatus type : T name : N value : V",
     * without a line end, to standard output.
     * @param type 1, 3, 5 or 7.
     * @param name Catalogue name, e.g. "U_DO_03".
     * @param value Digital: on when above 0.5. Analog: the value.
     * @return As the form by address; 10002 when the type has no such name.
     */
    int robotServiceSetBoardIOStatus(zarn_robot_namespace::RobotIoType type, std::string name, double value);
    /**
     * @brief Sets a tool digital output by pin.
     * @param addr Pin 0–3 (not checked against the catalogue; 0–255 is sent).
     * @param status On or off.
     * @return 0; 10002 for a pin or status outside 0–255; or a @ref si_codes "request code".
     */
    int robotServiceSetToolDOStatus(zarn_robot_namespace::ToolDigitalIOAddr addr,
                                    zarn_robot_namespace::IO_STATUS status);
    /**
     * @brief Sets a tool digital output by name.
     * @param name "T_DI/O_00" to "T_DI/O_03".
     * @param status On or off.
     * @return 0; 10002 for another name or a status outside 0–255; or a @ref si_codes "request code".
     */
    int robotServiceSetToolDOStatus(std::string name, zarn_robot_namespace::IO_STATUS status);
    /**
     * @brief Reads a tool point by name.
     * @param name A digital pin ("T_DI/O_00" to "T_DI/O_03") or analog input ("T_AI_00", "T_AI_01").
     * @param[out] value 0 or 1, or the analog value; left as it was on failure.
     * @return 0; 10002 for another name; 10005 when the answer cannot be read; 10010 when
     *         the controller's list lacks the point; or a @ref si_codes "request code".
     */
    int robotServiceGetToolIoStatus(std::string name, double& value);
    /**
     * @brief Lists the tool digital pins with their direction (type 8 input, 9 output) and value.
     * @param[out] ioDescs Emptied, then one entry per pin the controller reports.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetAllToolDigitalIOStatus(std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    /**
     * @brief Lists the tool analog inputs with their values.
     * @param[out] ioDescs Emptied, then one entry per input the controller reports.
     * @return 0, 10005 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetAllToolAIStatus(std::vector<zarn_robot_namespace::RobotIoDesc>& ioDescs);
    /**
     * @brief Reads the code of the tool supply voltage.
     * @param[out] type The code; left as it was on failure.
     * @return 0; 10005 when the answer cannot be read; 10010 when a success answer lacks
     *         the value; or a @ref si_codes "request code".
     */
    int robotServiceGetToolPowerVoltageType(zarn_robot_namespace::ToolPowerType& type);
    /**
     * @brief Reads the tool supply voltage.
     * @param[out] voltage The voltage, V; left as it was on failure.
     * @return 0; 10005 when the answer cannot be read; 10010 when a success answer lacks
     *         the value; or a @ref si_codes "request code".
     */
    int robotServiceGetToolPowerVoltageStatus(double& voltage);
    /**
     * @brief Sets the tool supply voltage and waits until the controller reports it.
     *
     * Read back up to three times, 150 ms apart (about 0.5 s plus the requests).
     * @param type Supply code, 0–255.
     * @return 0; 10001 when the read-back never matched (the request stays sent);
     *         10002 for a code outside 0–255; 10004 at once when the connection is
     *         lost during the read-back; or a @ref si_codes "request code".
     */
    int robotServiceSetToolPowerVoltageType(zarn_robot_namespace::ToolPowerType type);
    /**
     * @brief Sets the direction of one tool digital pin and waits until the controller reports it.
     *
     * Read back up to three times, 150 ms apart.
     * @param addr Pin 0–3.
     * @param type Input or output.
     * @return 0; 10001 when the read-back never matched; 10002 for another pin or a
     *         direction outside 0–255 (nothing sent); 10004 at once when the connection
     *         is lost during the read-back; or a @ref si_codes "request code".
     */
    int robotServiceSetToolDigitalIOType(zarn_robot_namespace::ToolDigitalIOAddr addr,
                                         zarn_robot_namespace::ToolIOType type);
    /**
     * @brief Sets the tool supply voltage and the four pin directions at once, and waits until they hold.
     *
     * Read back up to three times, 150 ms apart.
     * @param type Supply code, 0–255.
     * @param io0 Direction of pin 0.
     * @param io1 Direction of pin 1.
     * @param io2 Direction of pin 2.
     * @param io3 Direction of pin 3.
     * @return 0; 10001 when the read-back never matched; 10002 for a value outside 0–255
     *         (nothing sent); 10004 at once when the connection is lost during the
     *         read-back; or a @ref si_codes "request code".
     */
    int robotServiceSetToolPowerTypeAndDigitalIOType(zarn_robot_namespace::ToolPowerType type,
                                                     zarn_robot_namespace::ToolIOType io0,
                                                     zarn_robot_namespace::ToolIOType io1,
                                                     zarn_robot_namespace::ToolIOType io2,
                                                     zarn_robot_namespace::ToolIOType io3);
    /**
     * @brief Whether the controller is in online mode: board input "CI00" is on.
     * @param[out] isOnlineMode true when the input reads on; false when it cannot be read.
     * @return 0, or the code of the failed read.
     */
    int robotServiceIsOnlineMode(bool& isOnlineMode);
    /**
     * @brief Whether the controller is the online master: board input "CI01" is on.
     * @param[out] isOnlineMasterMode true when the input reads on, and also when it cannot be read.
     * @return 0, or the code of the failed read.
     */
    int robotServiceIsOnlineMasterMode(bool& isOnlineMasterMode);
    ///@}

    /* ---------- conveyor tracking ---------- */
    /// @name Conveyor tracking
    /// Settings are forwarded unchecked: ranges, units and direction values are
    /// the controller's; only a number that is not finite (NaN, infinite) is
    /// refused with 10002 and not sent. Each operation sends one request and
    /// waits up to 1.5 s for the answer; it returns 0, 10005 when the request
    /// cannot be built, or a @ref si_codes "request code".
    ///@{
    /** @brief Resets the conveyor's encoder count. @return 0, or a @ref si_codes "request code". */
    int robotServiceSetConveyorEncoderReset();
    /** @brief Starts the conveyor function. @return 0, or a @ref si_codes "request code". */
    int robotServiceSetConveyorStartup();
    /** @brief Stops the conveyor function. @return 0, or a @ref si_codes "request code". */
    int robotServiceSetConveyorStop();
    /**
     * @brief Sets the conveyor's direction.
     * @param dir Direction code of the controller.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetConveyorDir(int dir);
    /**
     * @brief Sets the camera calibration: the camera pose relative to the robot.
     * @param calibration The pose (position in m, orientation).
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotCameraCalib(const zarn_robot_namespace::ToolInEndDesc& calibration);
    /**
     * @brief Sets the conveyor's velocity.
     * @param velocity Velocity, in the controller's unit.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetConveyorVelc(double velocity);
    /**
     * @brief Sets the encoder counts per metre of belt.
     * @param countsPerMetre Counts per metre (sent as a 32-bit pattern).
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetEncoderValPerMeter(const unsigned int& countsPerMetre);
    /**
     * @brief Sets the upstream edge of the start window.
     * @param distance Distance, in the controller's unit.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetStartWindowUpstream(double distance);
    /**
     * @brief Sets the downstream edge of the start window.
     * @param distance Distance, in the controller's unit.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetStartWindowDownstream(double distance);
    /**
     * @brief Sets the downstream limit of tracking.
     * @param distance Distance, in the controller's unit.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetConveyorTrackDownstream(double distance);
    /** @brief Enables conveyor tracking. @return 0, or a @ref si_codes "request code". */
    int robotServiceEnableConveyorTrack();
    /**
     * @brief Reads the conveyor's encoder count.
     * @param[out] value The count; left as it was when the answer carries no value.
     * @return 0; 10010 when the answer cannot be read; or a @ref si_codes "request code".
     */
    int robotServiceGetConveyorEncoderVal(int& value);
    /**
     * @brief Queues an object on the conveyor for the arm to pick.
     * @param position Position of the object, m.
     * @param orientation Orientation of the object.
     * @param timestamp Encoder count at which the object was seen.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceAppendObject2ConveyorTrackQueue(const zarn_robot_namespace::Pos& position,
                                                    const zarn_robot_namespace::Ori& orientation,
                                                    unsigned int timestamp);
    /**
     * @brief Sets the arm's velocity limit while tracking.
     * @param velocity Limit, in the controller's unit.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotConveyorTrackMaxVelc(double velocity);
    /**
     * @brief Sets the arm's acceleration limit while tracking.
     * @param acceleration Limit, in the controller's unit.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotConveyorTrackMaxAcc(double acceleration);
    /**
     * @brief Sets the system delay compensated while tracking.
     * @param delay Delay, in the controller's unit.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotConveyorSystemDelay(double delay);
    /**
     * @brief Sets the tool used while tracking.
     * @param tool The tool (TCP relative to the flange, m).
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotTool(const zarn_robot_namespace::ToolInEndDesc& tool);
    ///@}

    /* ---------- force control ---------- */
    /// @name Force control
    /// The force control itself runs on the controller; the meaning and units
    /// of the six values per attribute are the controller's. Each operation
    /// sends one request and waits up to 1.5 s for the answer.
    ///@{
    /**
     * @brief Switches force control on or off; pauses the calling thread for one second before sending.
     * @param enable true on.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceEnableForceControlPlan(bool enable);
    /**
     * @brief Sets the force deviation of the six axes.
     * @param values Six values.
     * @return 0; 10002 for a null array or a value that is not finite (nothing sent); 10005;
     *         or a @ref si_codes "request code".
     */
    int robotServiceSetForceDeviation(double* values);
    /**
     * @brief Sets the maximum force of the six axes.
     * @param values Six values.
     * @return 0; 10002 for a null array or a value that is not finite (nothing sent); 10005;
     *         or a @ref si_codes "request code".
     */
    int robotServiceSetForceMaxValue(double* values);
    /**
     * @brief Sets the stiffness of the six axes.
     * @param values Six values.
     * @return 0; 10002 for a null array or a value that is not finite (nothing sent); 10005;
     *         or a @ref si_codes "request code".
     */
    int robotServiceSetForceControlStiffness(double* values);
    /**
     * @brief Sets the damping of the six axes.
     * @param values Six values.
     * @return 0; 10002 for a null array or a value that is not finite (nothing sent); 10005;
     *         or a @ref si_codes "request code".
     */
    int robotServiceSetForceControlDamp(double* values);
    /**
     * @brief Sets the mass of the six axes.
     * @param values Six values.
     * @return 0; 10002 for a null array or a value that is not finite (nothing sent); 10005;
     *         or a @ref si_codes "request code".
     */
    int robotServiceSetForceControlMass(double* values);
    /** @brief Zeroes the force/torque sensor. @return 0, or a @ref si_codes "request code". */
    int robotServiceForceControlCalibrationZero();
    ///@}

    /* ---------- seam tracking and recognition ---------- */
    /// @name Seam tracking and recognition
    /// Parameters kept by the controller; each operation sends one request and
    /// waits up to 1.5 s for the answer.
    ///@{
    /**
     * @brief Sets the seam-tracking parameters.
     * @param params The parameters.
     * @return 0; 10002 when a waypoint, the position error or a limit is not finite
     *         (nothing sent); 10005; or a @ref si_codes "request code".
     */
    int robotServiceSetSeamTrackingParameters(const zarn_robot_namespace::SeamTracking& params);
    /**
     * @brief Reads the seam-tracking parameters.
     * @param[out] params The parameters.
     * @return 0, 10010 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetSeamTrackingParameters(zarn_robot_namespace::SeamTracking& params);
    /**
     * @brief Stores a block of recognition parameters under its kind: the kind, the count and the first count bytes.
     * @param param The block.
     * @return 0, 10005, or a @ref si_codes "request code".
     */
    int robotServiceSetRobotRecognitionParam(const zarn_robot_namespace::RobotRecongnitionParam& param);
    /**
     * @brief Reads the block of recognition parameters stored under a kind.
     * @param kind The kind.
     * @param[out] param Zeroed first, then kind, count and bytes of the answer, each cut to one byte.
     * @return 0, 10010 when the answer cannot be read, or a @ref si_codes "request code".
     */
    int robotServiceGetRobotRecognitionParam(int kind, zarn_robot_namespace::RobotRecongnitionParam& param);
    ///@}

    /// @cond INTERNAL
    static RobotLogPrint* S_RobotLogPrintPtr;
    /// @endcond

    /// @cond INTERNAL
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
    /// @endcond
};

#endif  // SERVICEINTERFACE_H
