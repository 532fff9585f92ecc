"""Fixtures of the binding tests: the bundled simulator on an ephemeral port."""

import os
import subprocess
import sys
import time

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("ZARN_BUILD_DIR", os.path.join(HERE, "..", "..", "build"))
if not any(os.path.isdir(os.path.join(p, "zarnrobot")) for p in sys.path if p):
    sys.path.insert(0, os.path.join(BUILD, "python"))

SIM_PATH = os.environ.get("ZARN_SIM_PATH", os.path.join(BUILD, "tools", "controller-sim", "zarn-controller-sim"))


class Simulator:
    """The simulator as a child process; restartable on the same port."""

    def __init__(self, *args):
        self.args = list(args)
        self.port = 0
        self.proc = None

    def start(self, port=0):
        if not os.access(SIM_PATH, os.X_OK):
            pytest.skip(f"simulator not built at {SIM_PATH}")
        cmd = [SIM_PATH, "--port", str(port), "--log-level", "error"] + self.args
        deadline = time.monotonic() + 10
        while True:
            self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            line = self.proc.stdout.readline()
            if "listening on" in line:
                self.port = int(line.rsplit(":", 1)[1])
                return self
            # The fixed port of a restart may still be held for a moment.
            self.proc.wait(timeout=5)
            if port == 0 or time.monotonic() > deadline:
                raise RuntimeError(f"simulator did not start: {line!r}")
            time.sleep(0.1)

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc is not None:
            self.proc.stdout.close()
        self.proc = None

    def restart(self):
        port = self.port
        self.stop()
        return self.start(port)


@pytest.fixture
def sim():
    s = Simulator().start()
    yield s
    s.stop()


@pytest.fixture
def robot(sim):
    import zarnrobot

    with zarnrobot.Robot("127.0.0.1", sim.port) as r:
        # Brisk moves keep the suite short; the settings are process-wide, so
        # they go back to the library's defaults afterwards.
        r.set_joint_max_velc([1.5] * 6)
        r.set_joint_max_acc([4.0] * 6)
        r.set_end_max_line_velc(0.3)
        r.set_end_max_line_acc(1.5)
        try:
            yield r
        finally:
            r.init_move_profile()


def wait_for(predicate, timeout=10.0, interval=0.01):
    """Polls until predicate() is true; bounded, generous for a loaded machine."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(interval)
    return predicate()


def start_long_move(robot):
    """Starts a long blocking joint move (5 s at least) in a thread and waits until the arm moves.
    Returns the thread and a dict that receives "arrived" or the raised "error"."""
    import threading

    import zarnrobot

    outcome = {}

    def mover():
        try:
            robot.move_joint([1.5, -0.127, 1.288, -0.153, 1.571, 0.0], speed=0.3, acc=0.5)
            outcome["arrived"] = True
        except zarnrobot.ZarnError as e:
            outcome["error"] = e

    thread = threading.Thread(target=mover)
    thread.start()
    wait_for(lambda: robot.joint_angles()[0] > 0.01)
    return thread, outcome
