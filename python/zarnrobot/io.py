"""Board IO by name (robot.io) and the tool flange's IO (robot.tool_io)."""

from . import _zarnrobot as _z
from ._operations import _outputs
from .errors import ZarnError

_BOARD_TYPES = list(range(8))


class BoardIO:
    """The interface board's IO points, by name or by type and address.

    ``robot.io.get("U_DO_03")``, ``robot.io.set("U_DO_03", 1)``, or with a
    RobotIoType and an address: ``robot.io.get(BoardUserDigitalOutput, 35)``.
    ``robot.io["U_DO_03"]`` reads and assigns too. Names are case-sensitive.
    """

    def __init__(self, robot):
        self._si = robot._si
        self._types = None

    def _point(self, name):
        if self._types is None:
            # The library's catalogue: no controller traffic.
            self._types = {d.ioName: (d.ioType, d.ioAddr)
                           for d in _outputs(self._si.robotServiceGetBoardIOConfig(_BOARD_TYPES))}
        try:
            return self._types[name]
        except KeyError:
            raise ZarnError(_z.ErrCode_ParamError, f"There is no board IO point named {name!r}.") from None

    def _type_of(self, name):
        return self._point(name)[0]

    def get(self, name_or_type, addr=None):
        """The value of a point: digital points read 0.0 or 1.0, analog ones in volts."""
        if addr is None:
            return _outputs(self._si.robotServiceGetBoardIOStatus(self._type_of(name_or_type), name_or_type))
        return _outputs(self._si.robotServiceGetBoardIOStatus(name_or_type, addr))

    def set(self, name_or_type, value_or_addr, value=None):
        """Set an output: ``set(name, value)`` or ``set(type, addr, value)``.

        A digital output is switched on by a value above 0.5.
        """
        if value is None:
            # By address: the library's by-name setter also prints a line to
            # standard output, which a Python program does not want.
            io_type, addr = self._point(name_or_type)
            _outputs(self._si.robotServiceSetBoardIOStatus(io_type, addr, float(value_or_addr)))
        else:
            _outputs(self._si.robotServiceSetBoardIOStatus(name_or_type, value_or_addr, float(value)))

    def __getitem__(self, name):
        return self.get(name)

    def __setitem__(self, name, value):
        self.set(name, value)

    def names(self, types=None):
        """The names of the points of the given board types (all eight by default)."""
        return [d.ioName for d in self.config(types)]

    def config(self, types=None):
        """Every point of the given board types (RobotIoDesc, value -1); no traffic."""
        return _outputs(self._si.robotServiceGetBoardIOConfig(_BOARD_TYPES if types is None else list(types)))

    def status(self, types=None):
        """Every point of the given board types with its current value (RobotIoDesc)."""
        return _outputs(self._si.robotServiceGetBoardIOStatus(_BOARD_TYPES if types is None else list(types)))

    def as_dict(self, types=None):
        """{name: value} of every point of the given board types."""
        return {d.ioName: d.ioValue for d in self.status(types)}


class ToolIO:
    """The tool flange's IO: digital points "T_DI/O_00".."T_DI/O_03", analog "T_AI_00", "T_AI_01"."""

    def __init__(self, robot):
        self._si = robot._si

    def get(self, name):
        """The value of a tool point by name."""
        return _outputs(self._si.robotServiceGetToolIoStatus(name))

    def set(self, name_or_addr, on):
        """Switch a tool digital output by name or ToolDigitalIOAddr."""
        status = _z.IO_STATUS_ON if on else _z.IO_STATUS_OFF
        _outputs(self._si.robotServiceSetToolDOStatus(name_or_addr, status))

    def __getitem__(self, name):
        return self.get(name)

    def __setitem__(self, name, on):
        self.set(name, on)

    def digital(self):
        """Every tool digital point with its value (RobotIoDesc)."""
        return _outputs(self._si.robotServiceGetAllToolDigitalIOStatus())

    def analog(self):
        """Every tool analog input with its value (RobotIoDesc)."""
        return _outputs(self._si.robotServiceGetAllToolAIStatus())

    def power_type(self):
        """The tool supply voltage code (ToolPowerType)."""
        return _outputs(self._si.robotServiceGetToolPowerVoltageType())

    def voltage(self):
        """The tool supply voltage in volts."""
        return _outputs(self._si.robotServiceGetToolPowerVoltageStatus())

    def set_power_type(self, power):
        """Set the supply voltage code; returns once the controller reports it."""
        _outputs(self._si.robotServiceSetToolPowerVoltageType(power))

    def set_digital_type(self, addr, io_type):
        """Make a tool digital point an input or an output (ToolIOType)."""
        _outputs(self._si.robotServiceSetToolDigitalIOType(addr, io_type))

    def configure(self, power, io0, io1, io2, io3):
        """Set the supply voltage and the direction of the four digital points at once."""
        _outputs(self._si.robotServiceSetToolPowerTypeAndDigitalIOType(power, io0, io1, io2, io3))
