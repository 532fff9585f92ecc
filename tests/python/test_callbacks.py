"""Callbacks: pushes reach any callable on the dispatcher thread, a raising or
slow callback stops nothing, and what a full queue drops is counted."""

import logging
import threading
import time

import zarnrobot as z
from conftest import wait_for


def test_pushes_reach_callables_and_a_raising_callback_does_not_stop_later_ones(robot, caplog):
    calls = []
    library_threads = set()

    def flaky(statuses):
        calls.append(statuses)
        library_threads.add(threading.current_thread().ident)
        if len(calls) % 2:
            raise ValueError("boom")

    with caplog.at_level(logging.ERROR, logger="zarnrobot"):
        robot.on_joint_status(flaky)
        assert wait_for(lambda: len(calls) >= 6)
        robot.on_joint_status(None)
    statuses = calls[-1]
    assert len(statuses) == 6 and isinstance(statuses[0], z.JointStatus)
    assert statuses[0].jointCurTemp > 0
    assert list(statuses) == [statuses[i] for i in range(6)]
    assert threading.get_ident() not in library_threads
    errors = [r for r in caplog.records if "joint-status callback" in r.getMessage()]
    assert errors and errors[0].exc_info[0] is ValueError


def test_waypoint_end_speed_and_event_callbacks(robot):
    waypoints, speeds, events = [], [], []
    robot.on_waypoint(waypoints.append)
    robot.on_end_speed(speeds.append)
    robot.on_event(events.append)
    assert wait_for(lambda: waypoints and speeds)
    assert waypoints[-1].jointpos == [0.0, -0.127, 1.288, -0.153, 1.571, 0.0]
    assert waypoints[-1] == robot.fk(waypoints[-1].jointpos)
    assert isinstance(speeds[-1], float)
    robot.startup()
    assert wait_for(lambda: any(e.eventType == z.RobotEvent_startupDone for e in events))


def test_a_slow_callback_never_stalls_requests(robot):
    release = threading.Event()
    robot.on_joint_status(lambda s: release.wait(10))
    try:
        start = time.monotonic()
        for _ in range(20):
            robot.joint_angles()
        assert time.monotonic() - start < 5
    finally:
        release.set()
        robot.on_joint_status(None)


def test_a_full_queue_drops_and_counts(sim, caplog):
    with z.Robot("127.0.0.1", sim.port, queue_size=2) as robot:
        release = threading.Event()
        seen = []
        robot.on_waypoint(lambda w: (seen.append(w), release.wait(10)))
        with caplog.at_level(logging.WARNING, logger="zarnrobot"):
            assert wait_for(lambda: robot.dropped["waypoint"] > 5)
            release.set()
            robot.on_waypoint(None)
            # The next batch after the drops reports them.
            robot.on_waypoint(seen.append)
            assert wait_for(lambda: any("dropped" in r.getMessage() for r in caplog.records), timeout=15)
        assert robot.dropped["joint_status"] == 0


def test_callbacks_may_call_the_robot(robot):
    results = []
    done = threading.Event()

    def read_in_callback(waypoint):
        if not done.is_set():
            results.append(robot.joint_angles())
            done.set()

    robot.on_waypoint(read_in_callback)
    assert done.wait(10)
    robot.on_waypoint(None)
    assert results[0] == [0.0, -0.127, 1.288, -0.153, 1.571, 0.0]


def test_porting_layer_callbacks_get_the_cpp_arguments(sim):
    with z.ServiceInterface() as si:
        assert si.robotServiceLogin("127.0.0.1", sim.port, "user", "123456")[0] == 0
        got = []
        token = object()
        assert si.robotServiceRegisterRealTimeJointStatusCallback(lambda s, n, a: got.append((len(s), n, a)), token) == 0
        assert wait_for(lambda: got)
        assert si.robotServiceRegisterRealTimeJointStatusCallback(None) == 0
        assert got[0] == (6, 6, token)


def test_library_log_lines_reach_logging(sim, caplog):
    z.enable_logging()
    try:
        with caplog.at_level(logging.INFO, logger="zarnrobot"):
            with z.Robot("127.0.0.1", sim.port):
                pass
            z.flush_log()
        lines = [r for r in caplog.records if r.name == "zarnrobot" and r.getMessage().startswith("sdk")]
        assert lines and all(r.levelno in (logging.INFO, logging.WARNING, logging.ERROR, logging.CRITICAL) for r in lines)
    finally:
        z.enable_logging(False)
