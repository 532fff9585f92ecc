"""IO by name, and kinematics that agree with the library called from C++."""

import os
import subprocess

import pytest

import zarnrobot as z
from conftest import BUILD


@pytest.mark.parametrize("name", ["U_DO_03", "U_DO_17"])
def test_board_outputs_by_name_round_trip(robot, name):
    assert robot.io.get(name) == 0.0
    robot.io.set(name, 1)
    assert robot.io[name] == 1.0
    robot.io[name] = 0
    assert robot.io.get(name) == 0.0
    assert robot.io.as_dict([z.BoardUserDigitalOutput])[name] == 0.0


def test_board_io_by_type_and_address_and_unknown_names(robot):
    config = {d.ioName: d for d in robot.io.config()}
    point = config["U_DO_03"]
    robot.io.set(point.ioType, point.ioAddr, 1.0)
    assert robot.io.get("U_DO_03") == 1.0
    with pytest.raises(z.ZarnError) as info:
        robot.io.get("U_DO_99")
    assert info.value.code == 10002
    with pytest.raises(z.ZarnError) as info:
        robot.io.set("U_DI_00", 1)  # an input
    assert info.value.code == 10002
    assert "CO0" in robot.io.names([z.BoardUserAnalogOutput])


def test_tool_io(robot):
    digital = robot.tool_io.digital()
    assert [d.ioName for d in digital][:2] == ["T_DI/O_00", "T_DI/O_01"]
    robot.tool_io.configure(z.OUT_24V, z.TOOL_IO_OUT, z.TOOL_IO_IN, z.TOOL_IO_IN, z.TOOL_IO_IN)
    assert robot.tool_io.power_type() == z.OUT_24V
    robot.tool_io.set("T_DI/O_00", True)
    assert robot.tool_io.get("T_DI/O_00") == 1.0
    assert isinstance(robot.tool_io.get("T_AI_00"), float)


def _reference(joints):
    exe = os.environ.get("ZARN_KINEMATICS_REFERENCE", os.path.join(BUILD, "python", "python_kinematics_reference"))
    if not os.access(exe, os.X_OK):
        pytest.skip("C++ kinematics reference not built")
    out = subprocess.run([exe] + [repr(j) for j in joints], capture_output=True, text=True, check=True).stdout
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    return [float(v) for v in lines["fk"].split()], [float(v) for v in lines["ik"].split()]


@pytest.mark.parametrize("joints", [[0.0, -0.127, 1.288, -0.153, 1.571, 0.0],
                                    [0.3, 0.2, 1.0, 0.4, -1.2, 0.5],
                                    [-1.0, -0.5, 0.7, 1.1, 0.9, -2.0]])
def test_fk_and_ik_agree_with_cpp(joints):
    fk_cpp, ik_cpp = _reference(joints)
    robot = z.Robot()  # local kinematics need no connection
    try:
        wp = robot.fk(joints)
        assert list(wp.cartPos) + list(wp.orientation) == fk_cpp  # bit for bit: the same code
        ik = robot.ik(wp.cartPos, wp.orientation)
        assert ik.jointpos == ik_cpp
        assert robot.fk(ik.jointpos).cartPos == pytest.approx(list(wp.cartPos), abs=1e-9)
        assert any(s.jointpos == pytest.approx(ik_cpp) for s in robot.ik_all(wp.cartPos, wp.orientation))
    finally:
        robot.close()


def test_transforms_round_trip():
    robot = z.Robot()
    try:
        rpy = z.Rpy(0.1, -0.2, 0.3)
        assert robot.quaternion_to_rpy(robot.rpy_to_quaternion(rpy)) == pytest.approx(list(rpy))
        wp = robot.fk([0.3, 0.2, 1.0, 0.4, -1.2, 0.5])
        tool = z.ToolInEndDesc(z.Pos(0, 0, 0.1), z.Ori(1, 0, 0, 0))
        pos, ori = robot.base_to_base_with_tool(wp.cartPos, wp.orientation, tool)
        back, _ = robot.user_to_base(pos, ori, robot.init_coord(), tool)
        assert list(back) == pytest.approx(list(wp.cartPos), abs=1e-9)
        with pytest.raises(z.ZarnError):
            robot.ik(z.Pos(5, 5, 5), z.Ori(1, 0, 0, 0))  # out of reach
    finally:
        robot.close()
