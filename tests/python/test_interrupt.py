"""Ctrl-C during a blocking call, and close() from another thread followed by
the end of the program: each in a Python process of its own."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

from conftest import BUILD, Simulator

PRELUDE = f"""
import sys, threading, time
sys.path.insert(0, {os.path.join(BUILD, 'python')!r})
import zarnrobot as z

def started_robot():
    robot = z.Robot("127.0.0.1", int(sys.argv[1]))
    robot.login()
    robot.startup()
    return robot

def wait_until_moving(robot):
    while robot.joint_angles()[0] < 0.01:
        time.sleep(0.005)
"""
FAR = [1.5, -0.127, 1.288, -0.153, 1.571, 0.0]


def python(script, *args):
    """A fresh interpreter running PRELUDE + script, output as text lines."""
    return subprocess.Popen([sys.executable, "-c", PRELUDE + textwrap.dedent(script), *map(str, args)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def expect_line(proc, prefix, timeout=30):
    """The next line of proc's output, which must start with prefix."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        line = proc.stdout.readline()
        if line.startswith(prefix):
            return line.split()[1:]
        if not line and proc.poll() is not None:
            break
    proc.kill()
    pytest.fail(f"no {prefix!r} line; stderr: {proc.communicate()[1]}")


INTERRUPTED_MOVE = """
    robot = started_robot()
    def announce():
        wait_until_moving(robot)
        print("moving", flush=True)
    threading.Thread(target=announce, daemon=True).start()
    try:
        robot.move_joint(%r)
        print("arrived", flush=True)
    except KeyboardInterrupt:
        print("interrupted", time.monotonic(), flush=True)
    deadline = time.monotonic() + 20
    while int(robot.state()) != 0 and time.monotonic() < deadline:   # 0: the arm stands still
        time.sleep(0.02)
    print("rest", robot.joint_angles()[0], flush=True)
    robot.close()
""" % (FAR,)


def test_ctrl_c_during_a_blocking_move_stops_the_arm_within_200_ms(sim):
    proc = python(INTERRUPTED_MOVE, sim.port)
    expect_line(proc, "moving")
    sent = time.monotonic()
    proc.send_signal(signal.SIGINT)
    (raised,) = expect_line(proc, "interrupted")
    assert float(raised) - sent < 0.2
    (rest,) = expect_line(proc, "rest")
    assert float(rest) < FAR[0] - 0.3  # stopped short of the target, not merely left to arrive
    assert proc.wait(30) == 0


CLOSE_FROM_A_DAEMON_THREAD = """
    robot = started_robot()
    def closer():
        wait_until_moving(robot)
        robot.close()
    threading.Thread(target=closer, daemon=True).start()
    try:
        robot.move_joint(%r)
    except z.ConnectionLost:
        print("closed", flush=True)
""" % (FAR,)

MOVE_IN_A_DAEMON_THREAD = """
    robot = started_robot()
    def mover():
        try:
            robot.move_joint(%r)
        except z.ZarnError:
            pass
        robot.close()
    threading.Thread(target=mover, daemon=True).start()
    wait_until_moving(robot)
    threading.Thread(target=robot.close, daemon=True).start()
    print("closed", flush=True)
""" % (FAR,)


@pytest.mark.parametrize("script", [CLOSE_FROM_A_DAEMON_THREAD, MOVE_IN_A_DAEMON_THREAD],
                         ids=["close-in-daemon", "move-in-daemon"])
def test_close_from_any_thread_then_exit_neither_aborts_nor_hangs(script):
    for _ in range(5):
        sim = Simulator().start()  # an arm at rest for every run
        try:
            proc = python(script, sim.port)
            try:
                out, err = proc.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                proc.kill()
                pytest.fail("the interpreter did not exit")
        finally:
            sim.stop()
        assert (proc.returncode, out.strip()) == (0, "closed"), err
