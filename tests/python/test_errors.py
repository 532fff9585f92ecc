"""What a failure tells the user: the controller's own reason, the library's
texts, a robot that is not logged in, IO values that cannot be right."""

import threading

import pytest

import zarnrobot as z
from conftest import start_long_move, wait_for

HOME = [0.0, -0.127, 1.288, -0.153, 1.571, 0.0]
OUT_OF_RANGE = [5.0, -0.2, 1.3, -0.1, 1.571, 0.2]


@pytest.mark.parametrize("started, reason", [
    (True, "target outside the joint ranges"),
    (False, "arm is not powered or its brakes are closed"),
])
def test_a_refused_move_carries_the_controllers_reason(robot, started, reason):
    if started:
        robot.startup()
    with pytest.raises(z.ZarnError) as info:
        robot.move_joint(OUT_OF_RANGE)
    error = info.value
    assert (error.code, error.controller_message) == (10023, reason)
    assert str(error) == f"{robot.error_text(10023)} Controller: {reason} (code 10023)"
    # The porting layer: kept for the thread that made the request, until its next one.
    assert robot.si.robotServiceGetLastControllerMessage() == reason
    other = []
    threading.Thread(target=lambda: other.append(robot.si.robotServiceGetLastControllerMessage())).start()
    assert wait_for(lambda: other) and other == [""]
    robot.joint_angles()
    assert robot.si.robotServiceGetLastControllerMessage() == ""


def test_a_stopped_move_says_so_in_the_librarys_words(robot):
    robot.startup()
    thread, outcome = start_long_move(robot)
    robot.stop()
    thread.join(30)
    error = outcome["error"]
    assert isinstance(error, z.MotionInterrupted) and error.code == 21300
    assert error.text == robot.error_text(21300) != ""
    assert error.controller_message == "" and str(error) == f"{error.text} (code 21300)"


def test_calls_before_login_and_after_logout_say_not_logged_in(sim):
    robot = z.Robot("127.0.0.1", sim.port)
    try:
        for step in ("before", "after"):
            with pytest.raises(z.NotLoggedIn, match="Not logged in") as info:
                robot.joint_angles()
            assert info.value.code == 10004 and isinstance(info.value, z.ConnectionLost), step
            if step == "before":
                robot.login()
                robot.joint_angles()
                robot.logout()
    finally:
        robot.close()


@pytest.mark.parametrize("name, value, complaint", [
    ("U_DI_00", 1, "U_DI_00 is an input (user digital input); only outputs can be set."),
    ("U_DO_03", 2, "U_DO_03 is a digital output: the value must be 0 or 1 (or False/True), not 2."),
    ("U_DO_03", "on", "U_DO_03 is a digital output: the value must be 0 or 1 (or False/True), not 'on'."),
    ("VO0", float("nan"), "VO0 is an analog output: the value must be a finite number of volts, not nan."),
])
def test_io_values_that_cannot_be_set_are_refused_with_the_point_named(robot, name, value, complaint):
    before = robot.io.get(name)
    with pytest.raises(z.ZarnError) as info:
        robot.io[name] = value
    assert (info.value.code, info.value.text) == (10002, complaint)
    assert robot.io.get(name) == before


def test_io_outputs_take_their_allowed_values(robot):
    robot.io["U_DO_03"] = True
    assert robot.io["U_DO_03"] == 1.0
    robot.io["U_DO_03"] = 0
    robot.io["VO0"] = 2.5
    assert robot.io["VO0"] == pytest.approx(2.5)
    with pytest.raises(z.ZarnError, match="T_DI/O_00 is a digital output"):
        robot.tool_io["T_DI/O_00"] = 3
