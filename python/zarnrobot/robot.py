"""zarnrobot.Robot: the Pythonic layer over the library's facade."""

import copy
import logging
import threading
import weakref
from typing import NamedTuple

from . import _operations
from . import _zarnrobot as _z
from . import errors
from ._operations import _outputs
from .errors import ControllerSilent, NotLoggedIn, ZarnError
from .io import BoardIO, ToolIO
from .track import Track

log = logging.getLogger("zarnrobot")

#: Event type of a lost connection (the library's own event).
EVENT_CONNECTION_LOST = _z.RobotEvent_socketDisconnected
#: Event type that a Robot with reconnect=True reports once it is logged in again.
EVENT_RECONNECTED = -27

# Callback kinds of the dispatcher.
_JOINT_STATUS, _WAYPOINT, _EVENT, _END_SPEED, _MOVEP_STEP = range(5)
_CHANNEL_NAMES = ("joint_status", "waypoint", "event", "end_speed", "movep_step")
# Push switch per callback kind that has one.
_PUSH_SWITCHES = {
    _JOINT_STATUS: "robotServiceSetRealTimeJointStatusPush",
    _WAYPOINT: "robotServiceSetRealTimeRoadPointPush",
    _END_SPEED: "robotServiceSetRealTimeEndSpeedPush",
}

# The facade's registrations, as the Pythonic layer offers them: the on_*
# methods register through the dispatcher, log lines go to logging.
CALLBACK_OPERATIONS = {
    "robotServiceRegisterRealTimeJointStatusCallback": "Robot.on_joint_status",
    "robotServiceRegisterRealTimeRoadPointCallback": "Robot.on_waypoint",
    "robotServiceRegisterRealTimeEndSpeedCallback": "Robot.on_end_speed",
    "robotServiceRegisterRobotEventInfoCallback": "Robot.on_event",
    "robotServiceRegisterMovepStepNumNotifyCallback": "Robot.on_movep_step",
    "robotServiceRegisterLogPrintCallback": "zarnrobot.enable_logging",
}

_open_robots = weakref.WeakSet()

#: Seconds of controller silence after which a blocking wait ends (ControllerSilent).
DEFAULT_SILENCE_LIMIT = 5.0
#: Seconds between the cheap requests that tell a silent controller from a long move.
DEFAULT_LIVENESS_INTERVAL = 0.5
# Per-call limits a move accepts, as the global setters do.
_JOINT_SPEED_MAX, _JOINT_ACC_MAX = 8.7268, 167.55
_LINE_SPEED_MAX, _LINE_ACC_MAX = 5.01, 80.01


class LoginInfo(NamedTuple):
    """What the controller reports at login."""

    robot_type: int
    dh: _z.RobotDhPara


def _base_frame():
    return _z.ServiceInterface.initCoordCalibrateByJointAngleAndToolDataType()


def _no_tool():
    return _z.ServiceInterface.initToolInEndDescDataType()


def _event_handler(robot_ref):
    # Holds the robot weakly: the dispatcher keeps its handlers alive.
    def handle(event):
        robot = robot_ref()
        if robot is not None:
            robot._handle_event(event)

    return handle


class Robot:
    """A controller connection.

    ``Robot(host, port)`` does not connect yet: ``login()`` does, or a
    ``with`` block, which logs in on entry and logs out and closes on exit::

        with zarnrobot.Robot("127.0.0.1", 8899) as robot:
            robot.startup()
            robot.move_joint([0, -0.127, 1.288, -0.153, 1.571, 0])

    Every failure raises ZarnError (ConnectionLost, Timeout, ... ; blocking
    moves that end without arriving raise MotionInterrupted). Calls release
    the GIL, so another thread may pause or stop a blocking move. Callbacks
    run on one dispatcher thread, in arrival order, never on the library's
    threads: they may take their time and call the robot themselves.

    silence_limit: seconds a blocking wait (move, track, start-up, shutdown,
    handshake) goes on while the controller answers nothing, before it ends
    with ControllerSilent; the library asks the controller something cheap
    every liveness_interval seconds meanwhile. None or 0 switches the check
    off (a wait then ends only with the move, a lost connection or close()).
    reconnect: after a lost connection log in again (backoff from
    reconnect_delay doubling to reconnect_max_delay seconds, until it works
    or close()), switch the pushes and callbacks on again, and report the new
    connection as an event of type EVENT_RECONNECTED.
    queue_size: callback items of each kind that may wait for the dispatcher;
    further ones are dropped, counted (``dropped``) and reported by logging.
    """

    def __init__(self, host="127.0.0.1", port=8899, user="user", password="123456", *, reconnect=False,
                 reconnect_delay=0.1, reconnect_max_delay=2.0, queue_size=_z.DEFAULT_QUEUE_SIZE,
                 silence_limit=DEFAULT_SILENCE_LIMIT, liveness_interval=DEFAULT_LIVENESS_INTERVAL):
        self.host = host
        self.port = int(port)
        self.user = user
        self._password = password
        self._si = _z.ServiceInterface(queue_size)
        errors._learn_texts(self._si)
        # The library's few standard-output lines (move control, IO by name)
        # go to its log instead, which enable_logging() hands to logging.
        self._si.robotServiceSetConsoleLinesToLog(True)
        self.silence_limit = None
        self._relative = None
        self.set_liveness_check(silence_limit, liveness_interval)
        self._lock = threading.Lock()
        self._handlers = {}
        self._pushes = {}
        self._logged_in = False
        self._reconnect = bool(reconnect)
        self._reconnect_delay = float(reconnect_delay)
        self._reconnect_max_delay = float(reconnect_max_delay)
        self._reconnect_thread = None
        self._closing = threading.Event()
        self.io = BoardIO(self)
        self.tool_io = ToolIO(self)
        self.track = Track(self)
        if self._reconnect:
            self._si._set_handler(_EVENT, _event_handler(weakref.ref(self)))
        _open_robots.add(self)

    def __repr__(self):
        state = "closed" if self.closed else ("connected" if self.connected else "not connected")
        return f"<zarnrobot.Robot {self.host}:{self.port} {state}>"

    @property
    def si(self):
        """The underlying ServiceInterface (the porting layer), for anything by its C++ name."""
        return self._si

    # ---------- connection ----------

    def login(self):
        """Connect and log in; returns LoginInfo(robot_type, dh). Callbacks and pushes
        registered before are switched on."""
        code, robot_type, dh = self._si.robotServiceLogin(self.host, self.port, self.user, self._password)
        self._check(code)
        with self._lock:
            self._logged_in = True
        self._reapply()
        return LoginInfo(robot_type, dh)

    def logout(self):
        """Log out and close the connection (the robot can log in again)."""
        with self._lock:
            self._logged_in = False
        self._check(self._si.robotServiceLogout())

    def close(self):
        """Log out, end the dispatcher and any reconnecting, release the connection.
        Idempotent; the robot cannot be used afterwards."""
        self._closing.set()
        with self._lock:
            self._logged_in = False
            thread = self._reconnect_thread
        if thread is not None and thread is not threading.current_thread():
            thread.join()
        self._si.close()
        _open_robots.discard(self)

    @property
    def closed(self):
        return self._si.closed

    @property
    def connected(self):
        """Whether the connection is up."""
        if self._si.closed:
            return False
        return self._si.robotServiceGetConnectStatus()[1]

    def __enter__(self):
        if not self.connected:
            self.login()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def error_text(self, code):
        """The library's text for a code ('' outside its table)."""
        return self._si.getErrDescByCode(int(code))

    def controller_message(self):
        """The controller's reason for refusing the calling thread's last request, or ''
        when that request was not refused (ZarnError.controller_message holds it too)."""
        return self._si.robotServiceGetLastControllerMessage()

    def set_liveness_check(self, silence_limit=DEFAULT_SILENCE_LIMIT, interval=DEFAULT_LIVENESS_INTERVAL):
        """End blocking waits with ControllerSilent once the controller has answered
        nothing for silence_limit seconds (None or 0: never)."""
        limit = float(silence_limit or 0)
        interval = float(interval)
        if limit < 0 or interval <= 0:
            raise ValueError("silence_limit must be None or >= 0 and interval > 0 seconds")
        self._check(self._si.robotServiceSetLivenessCheck(max(1, round(interval * 1000)), round(limit * 1000)))
        self.silence_limit = limit or None

    def _check(self, code, waited=False):
        """Raise the exception for a failure code, with the controller's reason."""
        if code == 0:
            return
        message = _z._last_controller_message()
        if code == _z.ErrCode_SocketDisconnect and not self._logged_in:
            raise NotLoggedIn(code, controller_message=message)
        if waited and code == _z.ErrCode_RequestTimeout and self.silence_limit:
            raise ControllerSilent(code, f"The controller at {self.host}:{self.port} stopped answering: nothing for "
                                         f"{self.silence_limit:g} s.", message)
        raise errors.error_for(code, controller_message=message)

    def _outputs(self, result, waited=False):
        """Raise for a failure code; return the outputs of a (code, outputs...) result."""
        if isinstance(result, tuple):
            self._check(result[0], waited)
            return result[1] if len(result) == 2 else result[1:]
        self._check(result, waited)
        return None

    # ---------- callbacks and pushes ----------

    def on_event(self, fn):
        """fn(RobotEventInfo) for every robot event (None stops). Usable as a decorator."""
        return self._set_callback(_EVENT, fn)

    def on_joint_status(self, fn):
        """fn(JointStatusList) for every joint-status push; switches the push on (off for None)."""
        return self._set_callback(_JOINT_STATUS, fn)

    def on_waypoint(self, fn):
        """fn(wayPoint_S) for every joint-angle push (the pose of the pushed joints); switches it on."""
        return self._set_callback(_WAYPOINT, fn)

    def on_end_speed(self, fn):
        """fn(speed) for every end-speed push (m/s); switches the push on (off for None)."""
        return self._set_callback(_END_SPEED, fn)

    def on_movep_step(self, fn):
        """fn(index) for every MoveP progress step: the index of the pose in the running pose file."""
        return self._set_callback(_MOVEP_STEP, fn)

    def _set_callback(self, channel, fn):
        if fn is not None and not callable(fn):
            raise TypeError("the callback must be callable or None")
        with self._lock:
            if fn is None:
                self._handlers.pop(channel, None)
            else:
                self._handlers[channel] = fn
        if channel == _EVENT and self._reconnect:
            return fn  # the robot's own event handler passes events on
        self._si._set_handler(channel, fn)
        return fn

    def set_joint_status_push(self, enable=True):
        """Switch the controller's joint-status push on or off."""
        self._set_push(_JOINT_STATUS, enable)

    def set_waypoint_push(self, enable=True):
        """Switch the controller's joint-angle (waypoint) push on or off."""
        self._set_push(_WAYPOINT, enable)

    def set_end_speed_push(self, enable=True):
        """Switch the controller's end-speed push on or off."""
        self._set_push(_END_SPEED, enable)

    def _set_push(self, channel, enable):
        self._check(getattr(self._si, _PUSH_SWITCHES[channel])(bool(enable)))
        with self._lock:
            self._pushes[channel] = bool(enable)

    def wait_callbacks(self, timeout=10.0):
        """Wait until every callback item that arrived before this call has been handled
        (False if that took longer than timeout seconds). Not from inside a callback."""
        return self._si._drain(timeout)

    @property
    def dropped(self):
        """Callback items dropped because their queue was full, per kind."""
        return {name: self._si._dropped(i) for i, name in enumerate(_CHANNEL_NAMES)}

    def _reapply(self):
        """After a login: switch on again what was switched on before."""
        with self._lock:
            handlers = {c: fn for c, fn in self._handlers.items() if c in _PUSH_SWITCHES}
            pushes = dict(self._pushes)
        for channel, fn in handlers.items():
            self._si._set_handler(channel, fn)
        for channel, on in pushes.items():
            if on and channel not in handlers:
                getattr(self._si, _PUSH_SWITCHES[channel])(True)

    def _handle_event(self, event):
        # On the dispatcher thread.
        if event.eventType == EVENT_CONNECTION_LOST:
            self._start_reconnect()
        fn = self._handlers.get(_EVENT)
        if fn is not None:
            fn(event)

    def _start_reconnect(self):
        with self._lock:
            if not self._logged_in or self._closing.is_set():
                return
            if self._reconnect_thread is not None and self._reconnect_thread.is_alive():
                return
            self._reconnect_thread = threading.Thread(target=self._reconnect_loop, name="zarnrobot-reconnect",
                                                      daemon=True)
            self._reconnect_thread.start()

    def _reconnect_loop(self):
        log.warning("connection to %s:%d lost; logging in again", self.host, self.port)
        delay = self._reconnect_delay
        while not self._closing.is_set():
            try:
                code = self._si.robotServiceLogin(self.host, self.port, self.user, self._password)[0]
            except RuntimeError:  # closed meanwhile
                return
            if code == 0:
                with self._lock:
                    if self._closing.is_set():
                        return
                try:
                    self._reapply()
                    self._si._post_event(EVENT_RECONNECTED, 0, "Reconnected.")
                except RuntimeError:
                    return
                log.warning("logged in to %s:%d again", self.host, self.port)
                return
            log.info("logging in to %s:%d failed (code %d); next try in %.1f s", self.host, self.port, code, delay)
            if self._closing.wait(delay):
                return
            delay = min(delay * 2, self._reconnect_max_delay)

    # ---------- controller ----------

    def startup(self, tool=None, collision_class=6, read_pose=True, static_collision_detect=True, max_acc=1000,
                wait=True):
        """Start the arm up with a tool's dynamics (none by default); with wait, until it
        runs (up to 60 s). Returns the controller's start-up state (ROBOT_SERVICE_STATE)."""
        if tool is None:
            tool = _z.ServiceInterface.initToolDynamicsParamDataType()
        return self._outputs(self._si.rootServiceRobotStartup(tool, collision_class, read_pose,
                                                              static_collision_detect, max_acc, wait), wait)

    def joint_angles(self):
        """The current joint angles (JointParam: a sequence of six floats, radians)."""
        code, joints = self._si.robotServiceGetJointAngleInfo()
        if code:
            self._check(code)
        return joints

    # ---------- kinematics ----------

    def fk(self, joints):
        """Forward kinematics of six joint angles: the flange waypoint (wayPoint_S)."""
        return self._outputs(self._si.robotServiceRobotFk(list(joints)))

    def ik(self, position, orientation, reference=None):
        """Inverse kinematics: the solution nearest the reference joints (zero posture by
        default), as a wayPoint_S."""
        return self._outputs(self._si.robotServiceRobotIk([0.0] * 6 if reference is None else reference, position,
                                                     orientation))

    def ik_all(self, position, orientation):
        """Every inverse-kinematics solution of a flange pose, a list of wayPoint_S."""
        return self._outputs(self._si.robotServiceRobotIk(position, orientation))

    def tool_calibration(self, position_waypoints, orientation_waypoints=None, method=0):
        """Calibrate a tool from taught waypoints: positions only, or positions and
        orientations with a ToolKinematicsOriCalibrateMathod. Returns ToolInEndDesc."""
        if orientation_waypoints is None:
            return self._outputs(self._si.robotServiceToolCalibration(list(position_waypoints), int(method)))
        return self._outputs(self._si.robotServiceToolCalibration(list(position_waypoints), list(orientation_waypoints),
                                                             method))

    init_pos = staticmethod(_z.ServiceInterface.initPosDataType)
    init_ori = staticmethod(_z.ServiceInterface.initOriDataType)
    init_move_relative = staticmethod(_z.ServiceInterface.initMoveRelativeDataType)
    init_waypoint = staticmethod(_z.ServiceInterface.initWayPointDataType)
    init_tool_in_end_desc = staticmethod(_z.ServiceInterface.initToolInEndDescDataType)
    init_coord = staticmethod(_z.ServiceInterface.initCoordCalibrateByJointAngleAndToolDataType)
    init_tool_inertia = staticmethod(_z.ServiceInterface.initToolInertiaDataType)
    init_tool_dynamics = staticmethod(_z.ServiceInterface.initToolDynamicsParamDataType)

    # ---------- motion ----------

    def move_joint(self, target, wait=True, profile=None, speed=None, acc=None):
        """Joint move to six joint angles or a wayPoint_S. With wait (the default) the call
        returns when the arm arrived; a stop or a robot event raises MotionInterrupted.

        speed (rad/s) and acc (rad/s^2) limit every joint for this move only; profile
        (a MoveProfile_t) gives the whole profile of this move. Either way the move
        runs with a profile of its own and the process-wide settings stay as they are."""
        profile = self._move_profile(profile, speed, acc, joint=True)
        if profile is None:
            self._check(self._si.robotServiceJointMove(target, wait), wait)
        else:
            self._check(self._si.robotServiceJointMove(profile, _joints_of(target), wait), wait)

    def move_line(self, target, wait=True, profile=None, speed=None, acc=None):
        """Linear move to six joint angles or a wayPoint_S (its pose is taken from its
        joints); waits like move_joint. speed (m/s) and acc (m/s^2) limit the tool's
        linear motion for this move only (see move_joint)."""
        profile = self._move_profile(profile, speed, acc, joint=False)
        if profile is None:
            self._check(self._si.robotServiceLineMove(target, wait), wait)
        else:
            self._check(self._si.robotServiceLineMove(profile, _joints_of(target), wait), wait)

    def move_profile(self):
        """A MoveProfile_t filled from the process-wide settings (joint and end linear
        limits, the motion tool): a start for a move's own profile=."""
        profile = _z.MoveProfile_t()
        profile.jointMaxAcc = self.joint_max_acc()
        profile.jointMaxVelc = self.joint_max_velc()
        profile.endMaxLineAcc = self.end_max_line_acc()
        profile.endMaxLineVelc = self.end_max_line_velc()
        profile.toolInEndDesc = self.tool()
        profile.relativeMove = _z.ServiceInterface.initMoveRelativeDataType()
        if self._relative is not None:
            relative, user_coord = self._relative
            profile.relativeMove = relative
            if user_coord is not None:
                profile.userCoord = user_coord
        return profile

    def _move_profile(self, profile, speed, acc, joint):
        if speed is None and acc is None:
            return profile
        profile = self.move_profile() if profile is None else copy.deepcopy(profile)
        speed_max, acc_max = (_JOINT_SPEED_MAX, _JOINT_ACC_MAX) if joint else (_LINE_SPEED_MAX, _LINE_ACC_MAX)
        unit = "rad/s" if joint else "m/s"
        if speed is not None:
            speed = _limit("speed", speed, speed_max, unit)
            if joint:
                profile.jointMaxVelc = [speed] * 6
            else:
                profile.endMaxLineVelc = speed
        if acc is not None:
            acc = _limit("acc", acc, acc_max, unit + "^2")
            if joint:
                profile.jointMaxAcc = [acc] * 6
            else:
                profile.endMaxLineAcc = acc
        return profile

    def move_track(self, kind=_z.CARTESIAN_MOVEP, wait=True):
        """Track move through the global waypoint list (at least three points)."""
        self._check(self._si.robotServiceTrackMove(kind, wait), wait)

    def pause(self):
        """Pause the running move (a blocked mover keeps waiting)."""
        self._check(self._si.rootServiceRobotMoveControl(_z.RobotMovePause))

    def resume(self):
        """Continue a paused move."""
        self._check(self._si.rootServiceRobotMoveControl(_z.RobotMoveContinue))

    continue_move = resume

    def stop(self):
        """Slow stop; a blocked mover raises MotionInterrupted (event 1300)."""
        self._check(self._si.rootServiceRobotMoveControl(_z.RobotMoveSlowStop))

    def enter_reduce_mode(self):
        """Enter the reduced mode."""
        if self._si.robotServiceEnterRobotReduceMode():
            raise ZarnError(_z.ErrCode_Failed, "Entering the reduced mode failed.")

    def exit_reduce_mode(self):
        """Leave the reduced mode."""
        if self._si.robotServiceExitRobotReduceMode():
            raise ZarnError(_z.ErrCode_Failed, "Leaving the reduced mode failed.")

    def set_move_relative(self, relative, user_coord=None):
        """Offset applied to every move (MoveRelative), in the base frame or a user frame."""
        relative = _relative(relative)
        if user_coord is None:
            self._check(self._si.robotServiceSetMoveRelativeParam(relative))
        else:
            self._check(self._si.robotServiceSetMoveRelativeParam(relative, user_coord))
        # The library keeps no getter: move_profile() carries what was set here.
        self._relative = (copy.deepcopy(relative), copy.deepcopy(user_coord))

    def init_move_profile(self):
        """Reset the global motion settings (all but the motion tool and the jerk ratio)."""
        self._check(self._si.robotServiceInitGlobalMoveProfile())
        self._relative = None

    def move_line_relative(self, offset, coord=None, wait=True):
        """Linear move by a position offset (three floats or a MoveRelative) in a frame
        (base by default), keeping the orientation."""
        self._check(self._si.robotMoveLineToTargetPositionByRelative(coord or _base_frame(), _relative(offset), wait), wait)

    def move_joint_relative(self, offset, coord=None, wait=True):
        """Joint move by a position offset in a frame (base by default), keeping the orientation."""
        self._check(self._si.robotMoveJointToTargetPositionByRelative(coord or _base_frame(), _relative(offset), wait), wait)

    def joints_for_position(self, position, coord=None, tool=None):
        """Joint angles that put the tool at a position (in coord, base by default) with the
        current flange orientation."""
        return self._outputs(self._si.getJointAngleByTargetPositionKeepCurrentOri(coord or _base_frame(), position,
                                                                             tool or _no_tool()))

    def move_line_to_position(self, position, coord=None, tool=None, wait=True):
        """Linear move of the tool to a position, keeping the current orientation."""
        self._check(self._si.robotMoveLineToTargetPosition(coord or _base_frame(), position, tool or _no_tool(), wait), wait)

    def move_joint_to_position(self, position, coord=None, tool=None, wait=True):
        """Joint move of the tool to a position, keeping the current orientation."""
        self._check(self._si.robotMoveJointToTargetPosition(coord or _base_frame(), position, tool or _no_tool(), wait), wait)

    @staticmethod
    def target_waypoint_by_position(source, position, coord=None, tool=None):
        """The waypoint that puts the tool at a position with the orientation of source;
        computed locally."""
        return _outputs(_z.ServiceInterface.getTargetWaypointByPosition(source, coord or _base_frame(), position,
                                                                        tool or _no_tool()))

    def rotate(self, axis, angle, coord=None, wait=True):
        """Turn by angle (rad) about an axis (in coord, base by default) through the tool point."""
        self._check(self._si.robotServiceRotateMove(coord or _base_frame(), axis, angle, wait), wait)


def _limit(name, value, upper, unit):
    value = float(value)
    if not 0 < value <= upper:
        raise ValueError(f"{name}={value:g} is outside (0, {upper:g}] {unit}")
    return value


def _joints_of(target):
    if isinstance(target, _z.wayPoint_S):
        return target.jointpos
    return target


def _relative(offset):
    if isinstance(offset, _z.MoveRelative):
        return offset
    relative = _z.ServiceInterface.initMoveRelativeDataType()
    relative.ena = True
    relative.relativePosition = list(offset)
    return relative


_operations.install(Robot)


def _close_open_robots():
    for robot in list(_open_robots):
        try:
            robot.close()
        except Exception:  # at exit: close what can be closed
            pass
