"""reconnect=True: a simulator restart is survived, and reported."""

import pytest

import zarnrobot as z
from conftest import start_long_move, wait_for


def test_reconnect_survives_a_simulator_restart(sim):
    events = []
    pushes = []
    with z.Robot("127.0.0.1", sim.port, reconnect=True, reconnect_delay=0.05) as robot:
        robot.on_event(events.append)
        robot.on_joint_status(pushes.append)
        assert wait_for(lambda: pushes)
        sim.restart()
        assert wait_for(lambda: any(e.eventType == z.EVENT_RECONNECTED for e in events), timeout=20)
        types = [e.eventType for e in events]
        assert types.index(z.EVENT_CONNECTION_LOST) < types.index(z.EVENT_RECONNECTED)
        assert robot.connected
        assert robot.joint_angles() == pytest.approx([0.0, -0.127, 1.288, -0.153, 1.571, 0.0])
        # The push was switched on again on the new connection.
        count = len(pushes)
        assert wait_for(lambda: len(pushes) > count + 3)


def test_an_interrupted_blocking_move_still_raises(sim):
    with z.Robot("127.0.0.1", sim.port, reconnect=True, reconnect_delay=0.05) as robot:
        robot.startup()
        thread, outcome = start_long_move(robot)
        sim.restart()
        thread.join(30)
        assert isinstance(outcome.get("error"), z.ConnectionLost)
        assert wait_for(lambda: robot.connected, timeout=20)
