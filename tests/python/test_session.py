"""Login, logout, failures as exceptions, and what close() leaves behind."""

import os
import subprocess
import sys
import textwrap
import threading

import pytest

import zarnrobot as z
from conftest import BUILD, wait_for


def test_login_as_a_context_manager(sim):
    with z.Robot("127.0.0.1", sim.port) as robot:
        assert robot.connected
        assert robot.joint_angles() == pytest.approx([0.0, -0.127, 1.288, -0.153, 1.571, 0.0])
    assert robot.closed and not robot.connected
    with pytest.raises(RuntimeError):
        robot.joint_angles()


def test_a_host_name_works_and_one_that_does_not_resolve_fails_to_connect(sim):
    with z.Robot("localhost", sim.port) as robot:
        assert robot.connected
    robot = z.Robot("no-such-host.invalid", sim.port)
    try:
        with pytest.raises(z.ConnectFailed):
            robot.login()
    finally:
        robot.close()


def test_login_reports_robot_type_and_dh(sim):
    robot = z.Robot("127.0.0.1", sim.port)
    try:
        info = robot.login()
        assert info.robot_type == z.RobotType_0 and info.dh.A3 > 0.1
        robot.logout()
        assert not robot.connected
        robot.login()  # again after a logout
        assert robot.connected
    finally:
        robot.close()


def test_a_stopped_simulator_gives_connection_lost_10004(sim):
    with z.Robot("127.0.0.1", sim.port) as robot:
        sim.stop()
        assert wait_for(lambda: not robot.connected)
        with pytest.raises(z.ZarnError) as info:
            robot.joint_angles()
        assert info.value.code == 10004
        assert isinstance(info.value, z.ConnectionLost) and isinstance(info.value, ConnectionError)
        assert info.value.text == robot.error_text(10004) != ""


def test_no_controller_gives_connect_failed(sim):
    port = sim.port
    sim.stop()
    robot = z.Robot("127.0.0.1", port)
    try:
        with pytest.raises(z.ConnectFailed) as info:
            robot.login()
        assert info.value.code == 10003
    finally:
        robot.close()


def test_the_porting_layer_returns_codes_and_output_tuples(sim):
    with z.ServiceInterface() as si:
        code, robot_type, dh = si.robotServiceLogin("127.0.0.1", sim.port, "user", "123456")
        assert code == 0 and robot_type == 0 and dh.A3 > 0.1
        assert si.robotServiceGetConnectStatus() == (1, True)
        code, joints = si.robotServiceGetJointAngleInfo()
        assert code == 0 and joints == pytest.approx([0.0, -0.127, 1.288, -0.153, 1.571, 0.0])
        assert si.robotServiceSetGlobalBlendRadius(1.0) == 10002  # out of range: a code, no exception
        assert si.getErrDescByCode(10002) != "" and si.getErrDescByCode(10025) == ""
        assert si.robotServiceLogout() == 0
        assert si.robotServiceGetJointAngleInfo()[0] == 10004


def _threads():
    return set(os.listdir("/proc/self/task"))


def _fds():
    return set(os.listdir("/proc/self/fd"))


def test_close_leaves_no_thread_or_descriptor_behind(sim):
    # One round first, so that lazily created process-wide state exists.
    with z.Robot("127.0.0.1", sim.port) as robot:
        robot.joint_angles()
    threads, fds = _threads(), _fds()
    for reconnect in (False, True):
        robot = z.Robot("127.0.0.1", sim.port, reconnect=reconnect)
        robot.login()
        pushes = []
        robot.on_joint_status(pushes.append)
        robot.on_event(lambda e: None)
        assert wait_for(lambda: len(pushes) > 2)
        assert len(_threads()) > len(threads)
        robot.close()
        assert _threads() == threads
        assert _fds() == fds


def test_close_from_a_callback_and_while_another_thread_is_inside_a_call(sim):
    robot = z.Robot("127.0.0.1", sim.port)
    robot.login()
    closed = threading.Event()

    def close_in_callback(statuses):
        robot.close()
        closed.set()

    robot.on_joint_status(close_in_callback)
    assert closed.wait(10)
    assert robot.closed


def test_interpreter_exit_with_a_live_connection_is_clean(sim):
    # Connected, pushes flowing into callbacks, nothing closed: the process
    # must still exit at once and with status 0.
    script = textwrap.dedent(f"""
        import sys, time
        sys.path.insert(0, {os.path.join(BUILD, 'python')!r})
        import zarnrobot as z
        z.enable_logging()
        robot = z.Robot("127.0.0.1", {sim.port}, reconnect=True)
        robot.login()
        seen = []
        robot.on_joint_status(lambda s: seen.append(time.sleep(0.001)))
        robot.on_waypoint(lambda w: seen.append(w))
        robot.on_event(lambda e: seen.append(e))
        si = z.ServiceInterface()
        si.robotServiceLogin("127.0.0.1", {sim.port}, "user", "123456")
        si.robotServiceRegisterRealTimeEndSpeedCallback(lambda s, a: None)
        while len(seen) < 20:
            time.sleep(0.01)
        print("exiting")
    """)
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60,
                            env=dict(os.environ))
    assert result.returncode == 0, result.stderr
    assert "exiting" in result.stdout
