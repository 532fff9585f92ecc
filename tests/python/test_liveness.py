"""A controller that stops answering (frozen by SIGSTOP, its connection left
open) cannot hang a blocking move: the Robot's liveness check ends it."""

import os
import signal
import time

import pytest

import zarnrobot as z
from conftest import start_long_move


@pytest.fixture
def frozen(sim):
    """Freezes the simulator on demand; it always runs on again afterwards."""
    def freeze():
        os.kill(sim.proc.pid, signal.SIGSTOP)
    yield freeze
    os.kill(sim.proc.pid, signal.SIGCONT)


def test_a_silent_controller_ends_a_blocking_move_after_the_default_5_s(sim, frozen):
    with z.Robot("127.0.0.1", sim.port) as robot:
        robot.startup()
        thread, outcome = start_long_move(robot)
        frozen()
        start = time.monotonic()
        thread.join(30)
        waited = time.monotonic() - start
        error = outcome.get("error")
        assert isinstance(error, z.ControllerSilent) and isinstance(error, z.Timeout), outcome
        assert error.code == 10007 and f"127.0.0.1:{sim.port} stopped answering" in str(error)
        assert 4.5 < waited < 20


def test_without_the_check_a_move_waits_for_the_controller(sim, frozen):
    with z.Robot("127.0.0.1", sim.port, silence_limit=None) as robot:
        robot.startup()
        thread, outcome = start_long_move(robot)
        frozen()
        thread.join(2.5)
        assert thread.is_alive() and not outcome
        os.kill(sim.proc.pid, signal.SIGCONT)
        thread.join(30)
        assert outcome.get("arrived"), outcome
