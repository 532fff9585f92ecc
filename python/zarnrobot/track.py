"""Tracks of a Robot (robot.track): offline tracks kept on the controller,
pose-file tracks run piece by piece, and the excitation trajectory."""

from . import _zarnrobot as _z

_MOVEP_STEP = 4


def _pose_count(path):
    with open(path, "rb") as f:
        return sum(1 for line in f if line.strip())


class Track:
    """Offline and pose-file tracks.

    Pose files hold one tool pose per line, "x y z roll pitch yaw" in
    millimetres and degrees in the base frame::

        robot.track.run("seam.txt", on_progress=lambda index, total: print(index, "/", total))

    Offline tracks are uploaded first and then run as one motion::

        robot.track.clear()
        robot.track.append(waypoints)        # wayPoint_S list, or a joint-angle file path
        robot.track.start()
    """

    def __init__(self, robot):
        self._robot = robot
        self._si = robot._si
        self._check = robot._check
        self._outputs = robot._outputs

    # ---------- pose files ----------

    def _start_and_tool(self, start_joints, tool):
        if start_joints is None:
            start_joints = self._robot.joint_angles()
        if tool is None:
            tool = _z.ServiceInterface.initToolInEndDescDataType()
        return list(start_joints), tool

    def run(self, path, on_progress=None, start_joints=None, tool=None):
        """Run a pose file: move to its first pose, then run every piece between
        reversals of the path as a MoveP track, blocking until the end.

        on_progress(index, total) is called (on the dispatcher thread) with the
        index of the pose the arm has reached (0-based, in file order) and the
        number of poses. start_joints (default: the current joint angles) seeds
        the inverse kinematics of the first pose; tool (ToolInEndDesc, default
        none) is the tool whose point the file describes.
        """
        start, tool = self._start_and_tool(start_joints, tool)
        previous = self._robot._handlers.get(_MOVEP_STEP)
        if on_progress is not None:
            total = _pose_count(path)
            self._robot.on_movep_step(lambda index: on_progress(index, total))
        try:
            self._check(self._si.moveSorvikTrack(str(path), start, tool), True)
        finally:
            if on_progress is not None:
                # Progress that arrived before the end reaches on_progress first.
                self._robot.wait_callbacks()
                self._robot.on_movep_step(previous)

    def poses(self, path, start_joints=None, tool=None):
        """The poses of a pose file as FlangeAndToolInfo (flange waypoint found by
        inverse kinematics, tool position and orientation from the file)."""
        start, tool = self._start_and_tool(start_joints, tool)
        return self._outputs(self._si.HandlePosesFromFile(str(path), start, tool))

    def process(self, path, start_joints=None, tool=None):
        """Process a pose file as run() does: (poses, split indices); nothing moves."""
        start, tool = self._start_and_tool(start_joints, tool)
        return self._outputs(self._si.sorvikRoadPointHandle(str(path), start, tool))

    def prepare(self, path, start_joints=None, tool=None):
        """Process a pose file and keep it for run_prepared(); returns the flange
        waypoint of its first pose, where the arm should be moved first."""
        start, tool = self._start_and_tool(start_joints, tool)
        first = _z.wayPoint_S()
        self._check(self._si.sorvikRoadPointHandle(str(path), start, tool, first))
        return first

    def run_prepared(self, on_progress=None):
        """Run what prepare() kept, from where the arm is, blocking; on_progress(index)."""
        previous = self._robot._handlers.get(_MOVEP_STEP)
        if on_progress is not None:
            self._robot.on_movep_step(on_progress)
        try:
            self._check(self._si.moveSorvikTrack(), True)
        finally:
            if on_progress is not None:
                self._robot.wait_callbacks()
                self._robot.on_movep_step(previous)

    # ---------- offline tracks ----------

    def append(self, waypoints_or_path):
        """Append to the offline track on the controller: a list of wayPoint_S (at most
        5000), or the path of a joint-angle file (one line of up to six angles each)."""
        if isinstance(waypoints_or_path, (str, bytes)) or hasattr(waypoints_or_path, "__fspath__"):
            self._check(self._si.robotServiceOfflineTrackWaypointAppend(str(waypoints_or_path)))
        else:
            self._check(self._si.robotServiceOfflineTrackWaypointAppend(list(waypoints_or_path)))

    def clear(self):
        """Empty the offline track on the controller."""
        self._check(self._si.robotServiceOfflineTrackWaypointClear())

    def start(self, wait=True):
        """Run the uploaded offline track; with wait, until it ends (MotionInterrupted
        when it does not arrive)."""
        self._check(self._si.robotServiceOfflineTrackMoveStartup(wait), wait)

    def stop(self):
        """Stop a running offline track."""
        self._check(self._si.robotServiceOfflineTrackMoveStop())

    # ---------- excitation trajectory ----------

    def start_excitation(self, track_file, traj_type=_z.Dyn_identify_traj_robot, subtype=0, wait=True):
        """Start the controller's excitation trajectory track_file (a file on the controller)."""
        self._check(self._si.startupOfflineExcitTrajService(str(track_file), traj_type, subtype, wait), wait)

    def identification_results(self):
        """The integers of the controller's dynamics identification."""
        return self._outputs(self._si.getDynIdentifyResultsService())
