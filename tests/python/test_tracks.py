"""Tracks in both layers: pose files with progress, offline tracks from memory
and from joint-angle files, the excitation trajectory, CAN-bus positions."""

import os
import pathlib
import threading

import pytest

import zarnrobot as z
from conftest import wait_for

HOME = [0.0, -0.127, 1.288, -0.153, 1.571, 0.0]
# 40 mm along a seam and 14 mm back over it, one pose per millimetre.
SEAM = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "data", "weld_seam.txt")


def torch():
    tool = z.ServiceInterface.initToolInEndDescDataType()
    tool.toolInEndPosition.z = 0.05
    return tool


def joint_file(path, rows):
    path.write_text("".join(",".join(repr(v) for v in row) + "\n" for row in rows))
    return path


def test_a_pose_file_run_reports_progress_in_file_order_and_ends_at_the_last_pose(robot):
    robot.startup()
    poses, split = robot.track.process(SEAM, tool=torch())
    assert len(poses) == 55 and split == [0, 40, 54]
    assert isinstance(poses[0], z.FlangeAndToolInfo)
    assert poses[0].toolPosition.x == pytest.approx(0.490)

    progress = []
    earlier = []
    robot.on_movep_step(earlier.append)
    robot.track.run(SEAM, on_progress=lambda index, total: progress.append((index, total)), tool=torch())
    indices = [index for index, _ in progress]
    assert indices and indices == sorted(indices) and indices[-1] == 54
    assert {total for _, total in progress} == {55}
    assert robot.joint_angles() == pytest.approx(list(poses[-1].flangeWaypoint.jointpos), abs=1e-6)
    # The run's progress went to on_progress only, and the handler before it is back.
    assert earlier == []
    assert robot._handlers.get(4) is not None


def test_a_prepared_pose_file_runs_from_its_first_pose(robot):
    robot.startup()
    first = robot.track.prepare(pathlib.Path(SEAM), tool=torch())
    robot.move_joint(list(first.jointpos))
    steps = []
    robot.track.run_prepared(on_progress=steps.append)
    assert steps and steps[-1] == 54
    poses = robot.track.poses(SEAM, start_joints=first.jointpos, tool=torch())
    assert len(poses) == 55
    # What was prepared is forgotten after the run.
    assert robot.si.moveSorvikTrack() == 10002


@pytest.mark.parametrize("content, operation, code", [
    (None, "HandlePosesFromFile", 10002),           # no such file
    ("1 2 3 4 5\n", "HandlePosesFromFile", 10001),  # five numbers
    ("1 2 3 4 5 x\n", "sorvikRoadPointHandle", 10001),
    ("", "sorvikRoadPointHandle", 10002),           # no poses
    ("", "moveSorvikTrack", 10002),
])
def test_pose_file_failures_return_their_codes(robot, tmp_path, content, operation, code):
    path = tmp_path / "poses.txt"
    if content is not None:
        path.write_text(content)
    result = getattr(robot.si, operation)(path, HOME, torch())
    assert (result[0] if isinstance(result, tuple) else result) == code
    if operation == "moveSorvikTrack":
        with pytest.raises(z.ZarnError) as info:
            robot.track.run(path, on_progress=lambda index, total: None)
        assert info.value.code == code


def test_the_porting_layer_fills_outputs_as_cpp_does(robot):
    tool = torch()
    code, points = robot.si.HandlePosesFromFile(SEAM, HOME, tool)
    assert code == 0 and len(points) == 55
    first = z.wayPoint_S()
    assert robot.si.sorvikRoadPointHandle(SEAM, HOME, tool, first) == 0
    code, smoothed, split = robot.si.sorvikRoadPointHandle(SEAM, HOME, tool)
    assert code == 0 and first == smoothed[0].flangeWaypoint and split[-1] == 54
    with pytest.raises(ValueError):
        robot.si.moveSorvikTrack(SEAM, HOME[:5], tool)


def test_an_offline_track_from_a_joint_angle_file_runs_to_its_end(robot, tmp_path):
    robot.startup()
    robot.move_joint(HOME)
    rows = [[0.2 * n / 299] + HOME[1:5] + [-0.2 * n / 299] for n in range(300)]
    robot.track.clear()
    robot.track.append(joint_file(tmp_path / "track.csv", rows))
    robot.track.start()
    assert robot.joint_angles() == pytest.approx(rows[-1], abs=1e-9)


def test_an_offline_track_stopped_from_another_thread_raises_motion_interrupted(robot):
    robot.startup()
    robot.track.clear()
    robot.track.append([robot.fk([0.8] + HOME[1:])])
    outcome = {}

    def run():
        try:
            robot.track.start()
        except z.MotionInterrupted as e:
            outcome["error"] = e

    thread = threading.Thread(target=run)
    thread.start()
    assert wait_for(lambda: robot.joint_angles()[0] >= 0.01)
    robot.track.stop()
    thread.join(30)
    assert not thread.is_alive()
    assert outcome["error"].event == 1300 and robot.joint_angles()[0] < 0.8


@pytest.mark.parametrize("rows_or_text, code", [
    ([HOME] * 5001, 10002),    # more than 5000 waypoints in one call
    ("0.1,0.2\n0.1,abc\n", 10002),  # no number
    ("0.1 0.2\n", 10002),            # blanks are no separator
    ("", 10001),
    (pathlib.Path("/nonexistent/track.csv"), 10002),
])
def test_offline_track_uploads_that_are_refused(robot, tmp_path, rows_or_text, code):
    if isinstance(rows_or_text, str):
        target = tmp_path / "track.csv"
        target.write_text(rows_or_text)
    elif isinstance(rows_or_text, list):
        target = [z.wayPoint_S(jointpos=row) for row in rows_or_text]
    else:
        target = rows_or_text
    with pytest.raises(z.ZarnError) as info:
        robot.track.append(target)
    assert info.value.code == code


def test_the_excitation_trajectory_yields_identification_results(robot):
    robot.startup()
    with pytest.raises(z.ZarnError) as info:
        robot.track.identification_results()
    assert info.value.code == 10023
    assert robot.si.startupOfflineExcitTrajService(None, z.Dyn_identify_traj_robot, 0, True) == 10002
    robot.track.start_excitation("excite.traj")
    assert len(robot.track.identification_results()) == 18


def test_can_bus_positions_from_joint_angles_and_from_waypoints(robot):
    robot.startup()
    target = [0.3] + HOME[1:]
    robot.enter_tcp2canbus_mode()
    try:
        assert robot.si.robotServiceSetRobotPosData2Canbus(target) == 0
        assert robot.joint_angles() == pytest.approx(target, abs=1e-9)
        robot.set_pos_data_to_canbus([robot.fk(HOME)])
        assert robot.joint_angles() == pytest.approx(HOME, abs=1e-9)
        with pytest.raises(ValueError):
            robot.si.robotServiceSetRobotPosData2Canbus(target[:5])
    finally:
        robot.leave_tcp2canbus_mode()
