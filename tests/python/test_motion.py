"""Blocking moves: arrival, a stop from another thread, pause and continue."""

import time

import pytest

import zarnrobot as z
from conftest import start_long_move, wait_for

HOME = [0.0, -0.127, 1.288, -0.153, 1.571, 0.0]
TARGET = [0.6, -0.127, 1.288, -0.153, 1.571, 0.0]


def test_a_blocking_joint_move_arrives(robot):
    robot.startup()
    robot.move_joint(TARGET)
    assert robot.joint_angles() == pytest.approx(TARGET, abs=1e-6)
    robot.move_line(robot.fk(HOME))
    assert robot.joint_angles() == pytest.approx(HOME, abs=1e-3)


def test_a_blocking_move_stopped_from_another_thread_raises_motion_interrupted(robot):
    robot.startup()
    thread, outcome = start_long_move(robot)  # the mover is blocked inside the library, GIL released
    robot.stop()
    thread.join(30)
    assert not thread.is_alive()
    error = outcome.get("error")
    assert error is not None, outcome
    assert error.event == 1300 and error.code == 21300 and isinstance(error, z.ZarnError)


def test_pause_and_resume_a_move(robot):
    robot.startup()
    robot.move_joint(TARGET, wait=False)
    robot.pause()
    robot.resume()
    assert wait_for(lambda: robot.joint_angles() == pytest.approx(TARGET, abs=1e-6), timeout=30)


def test_speed_and_acc_apply_to_one_move_only(robot):
    robot.startup()
    robot.init_move_profile()  # the library's slow defaults
    limits = robot.joint_max_velc(), robot.joint_max_acc(), robot.end_max_line_velc()
    far = [1.2] + HOME[1:]
    start = time.monotonic()
    robot.move_joint(far, speed=3.0, acc=30.0)
    # At the settings' 0.4363 rad/s the 1.2 rad take at least 2.75 s.
    assert time.monotonic() - start < 2.0
    robot.move_line(HOME, speed=0.5, acc=2.0)
    assert robot.joint_angles() == pytest.approx(HOME, abs=1e-3)
    assert (robot.joint_max_velc(), robot.joint_max_acc(), robot.end_max_line_velc()) == limits
    for bad in ({"speed": 0}, {"speed": 9.0}, {"acc": -1}):
        with pytest.raises(ValueError):
            robot.move_joint(far, **bad)


def test_motion_settings_and_failures(robot):
    robot.set_blend_radius(0.01)
    assert robot.blend_radius() == pytest.approx(0.01)
    with pytest.raises(z.ZarnError) as info:
        robot.set_blend_radius(1.0)
    assert info.value.code == 10002
    robot.set_joint_max_velc([1.0] * 6)
    assert robot.joint_max_velc() == [1.0] * 6
    robot.clear_waypoints()
    with pytest.raises(z.ZarnError) as info:
        robot.move_track(z.CARTESIAN_MOVEP)
    assert info.value.code == 10022
    robot.init_move_profile()


def test_relative_moves_and_the_track_of_global_waypoints(robot):
    robot.startup()
    before = robot.current_waypoint()
    robot.move_line_relative([0.0, 0.0, -0.02])
    after = robot.current_waypoint()
    assert after.cartPos.z == pytest.approx(before.cartPos.z - 0.02, abs=1e-4)
    robot.clear_waypoints()
    for j in (HOME, [0.1] + HOME[1:], [0.2] + HOME[1:]):
        robot.add_waypoint(j)
    assert len(robot.waypoints()) == 3
    robot.move_joint(HOME)
    robot.move_track(z.CARTESIAN_MOVEP)
    assert robot.joint_angles() == pytest.approx([0.2] + HOME[1:], abs=1e-3)


def test_close_during_a_blocking_move_ends_it_with_connection_lost(sim):
    robot = z.Robot("127.0.0.1", sim.port)
    robot.login()
    robot.startup()
    thread, outcome = start_long_move(robot)
    assert robot.joint_angles()[0] > 0.01
    robot.close()
    thread.join(30)
    assert not thread.is_alive()
    assert isinstance(outcome.get("error"), z.ConnectionLost)
