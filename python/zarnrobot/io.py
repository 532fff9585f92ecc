"""Board IO by name (robot.io) and the tool flange's IO (robot.tool_io)."""

import math

from . import _zarnrobot as _z
from .errors import ZarnError

_BOARD_TYPES = list(range(8))
_INPUT_TYPES = {_z.BoardControllerDigitalInput: "controller digital input",
                _z.BoardControllerAnalogInput: "controller analog input",
                _z.BoardUserDigitalInput: "user digital input",
                _z.BoardUserAnalogInput: "user analog input"}
_DIGITAL_OUTPUT_TYPES = (_z.BoardControllerDigitalOutput, _z.BoardUserDigitalOutput)


def _refuse(text):
    return ZarnError(_z.ErrCode_ParamError, text)


def _switch(point, value):
    """0.0 or 1.0 for a digital output: 0, 1, False or True, nothing else."""
    if not isinstance(value, (str, bytes)):
        try:
            number = float(value)
        except (TypeError, ValueError):
            number = None
        if number in (0.0, 1.0):
            return number
    raise _refuse(f"{point} is a digital output: the value must be 0 or 1 (or False/True), not {value!r}.")


def _output_value(point, io_type, value):
    if io_type in _INPUT_TYPES:
        raise _refuse(f"{point} is an input ({_INPUT_TYPES[io_type]}); only outputs can be set.")
    if io_type in _DIGITAL_OUTPUT_TYPES:
        return _switch(point, value)
    try:
        volts = float(value)
    except (TypeError, ValueError):
        volts = math.nan
    if not math.isfinite(volts):
        raise _refuse(f"{point} is an analog output: the value must be a finite number of volts, not {value!r}.")
    return volts


class BoardIO:
    """The interface board's IO points, by name or by type and address.

    ``robot.io.get("U_DO_03")``, ``robot.io.set("U_DO_03", 1)``, or with a
    RobotIoType and an address: ``robot.io.get(BoardUserDigitalOutput, 35)``.
    ``robot.io["U_DO_03"]`` reads and assigns too. Names are case-sensitive.
    """

    def __init__(self, robot):
        self._si = robot._si
        self._outputs = robot._outputs
        self._types = None

    def _point(self, name):
        if self._types is None:
            # The library's catalogue: no controller traffic.
            self._types = {d.ioName: (d.ioType, d.ioAddr)
                           for d in self._outputs(self._si.robotServiceGetBoardIOConfig(_BOARD_TYPES))}
        try:
            return self._types[name]
        except KeyError:
            raise ZarnError(_z.ErrCode_ParamError, f"There is no board IO point named {name!r}.") from None

    def _type_of(self, name):
        return self._point(name)[0]

    def get(self, name_or_type, addr=None):
        """The value of a point: digital points read 0.0 or 1.0, analog ones in volts."""
        if addr is None:
            return self._outputs(self._si.robotServiceGetBoardIOStatus(self._type_of(name_or_type), name_or_type))
        return self._outputs(self._si.robotServiceGetBoardIOStatus(name_or_type, addr))

    def set(self, name_or_type, value_or_addr, value=None):
        """Set an output: ``set(name, value)`` or ``set(type, addr, value)``.

        A digital output takes 0 or 1 (False or True), an analog output volts;
        inputs and other values are refused with ZarnError (code 10002) naming
        the point.
        """
        if value is None:
            # By address: the library's by-name setter also prints a diagnostic line.
            io_type, addr = self._point(name_or_type)
            volts = _output_value(name_or_type, io_type, value_or_addr)
        else:
            io_type, addr = name_or_type, value_or_addr
            volts = _output_value(f"board IO type {int(io_type)} address {addr}", io_type, value)
        self._outputs(self._si.robotServiceSetBoardIOStatus(io_type, addr, volts))

    def __getitem__(self, name):
        return self.get(name)

    def __setitem__(self, name, value):
        self.set(name, value)

    def names(self, types=None):
        """The names of the points of the given board types (all eight by default)."""
        return [d.ioName for d in self.config(types)]

    def config(self, types=None):
        """Every point of the given board types (RobotIoDesc, value -1); no traffic."""
        return self._outputs(self._si.robotServiceGetBoardIOConfig(_BOARD_TYPES if types is None else list(types)))

    def status(self, types=None):
        """Every point of the given board types with its current value (RobotIoDesc)."""
        return self._outputs(self._si.robotServiceGetBoardIOStatus(_BOARD_TYPES if types is None else list(types)))

    def as_dict(self, types=None):
        """{name: value} of every point of the given board types."""
        return {d.ioName: d.ioValue for d in self.status(types)}


class ToolIO:
    """The tool flange's IO: digital points "T_DI/O_00".."T_DI/O_03", analog "T_AI_00", "T_AI_01"."""

    def __init__(self, robot):
        self._si = robot._si
        self._outputs = robot._outputs

    def get(self, name):
        """The value of a tool point by name."""
        return self._outputs(self._si.robotServiceGetToolIoStatus(name))

    def set(self, name_or_addr, on):
        """Switch a tool digital output by name or ToolDigitalIOAddr: 0 or 1 (False or True)."""
        status = _z.IO_STATUS_ON if _switch(name_or_addr, on) else _z.IO_STATUS_OFF
        self._outputs(self._si.robotServiceSetToolDOStatus(name_or_addr, status))

    def __getitem__(self, name):
        return self.get(name)

    def __setitem__(self, name, on):
        self.set(name, on)

    def digital(self):
        """Every tool digital point with its value (RobotIoDesc)."""
        return self._outputs(self._si.robotServiceGetAllToolDigitalIOStatus())

    def analog(self):
        """Every tool analog input with its value (RobotIoDesc)."""
        return self._outputs(self._si.robotServiceGetAllToolAIStatus())

    def power_type(self):
        """The tool supply voltage code (ToolPowerType)."""
        return self._outputs(self._si.robotServiceGetToolPowerVoltageType())

    def voltage(self):
        """The tool supply voltage in volts."""
        return self._outputs(self._si.robotServiceGetToolPowerVoltageStatus())

    def set_power_type(self, power):
        """Set the supply voltage code; returns once the controller reports it."""
        self._outputs(self._si.robotServiceSetToolPowerVoltageType(power))

    def set_digital_type(self, addr, io_type):
        """Make a tool digital point an input or an output (ToolIOType)."""
        self._outputs(self._si.robotServiceSetToolDigitalIOType(addr, io_type))

    def configure(self, power, io0, io1, io2, io3):
        """Set the supply voltage and the direction of the four digital points at once."""
        self._outputs(self._si.robotServiceSetToolPowerTypeAndDigitalIOType(power, io0, io1, io2, io3))
