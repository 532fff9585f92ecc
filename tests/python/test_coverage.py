"""Both layers cover every operation of the C++ facade."""

import inspect
import os
import re

import zarnrobot as z
from zarnrobot import _operations, io, robot, track

HEADER = os.path.join(os.path.dirname(__file__), "..", "..", "include", "serviceinterface.h")
# Members of the C++ class that are not operations.
NOT_OPERATIONS = {"ServiceInterface", "operator", "S_RobotLogPrintPtr"}


def facade_operations():
    text = open(HEADER).read()
    public = text.split("public:", 1)[1].split("private:", 1)[0]
    names = set(re.findall(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(", public))
    types = set(re.findall(r"\b(?:int|void|bool|float|double|std::string|RobotLogPrint\*)\s+([A-Za-z_]\w*)\s*\(", public))
    return sorted(n for n in names & types if n not in NOT_OPERATIONS)


def test_the_header_lists_operations():
    ops = facade_operations()
    assert len(ops) > 150 and "robotServiceLineMove" in ops and "initPosDataType" in ops


def test_every_operation_is_in_the_porting_layer():
    missing = [op for op in facade_operations() if not hasattr(z.ServiceInterface, op)]
    assert missing == []


def test_every_operation_is_reached_from_the_pythonic_layer():
    used = {row[1] for row in _operations.ROWS}
    source = "".join(inspect.getsource(m) for m in (robot, io, track))
    used |= set(re.findall(r"_si\.(\w+)\(", source))
    used |= set(re.findall(r"ServiceInterface\.(\w+)", source))
    used |= set(re.findall(r'"(robotService\w+Push)"', source))
    used |= set(robot.CALLBACK_OPERATIONS)
    missing = [op for op in facade_operations() if op not in used]
    assert missing == []


def test_every_pythonic_method_has_a_docstring():
    undocumented = [name for name, member in inspect.getmembers(z.Robot)
                    if not name.startswith("_") and callable(member) and not inspect.getdoc(member)]
    assert undocumented == []
