"""Exceptions of the Pythonic layer: every library code other than 0 becomes one."""

from . import _zarnrobot

#: Codes of blocking moves that ended without arriving: 20000 + the ending
#: event's type, 21300 after a stop (event 1300), 21301 for any other event.
MOVE_EVENT_BASE = 20000
MOVE_STOPPED = 21300
MOVE_INTERRUPTED = 21301


class ZarnError(Exception):
    """A library call failed. ``code`` is the library's code, ``text`` its description."""

    def __init__(self, code, text=""):
        self.code = int(code)
        self.text = text or _describe(self.code)
        super().__init__(self.code, self.text)

    def __str__(self):
        return f"{self.text} (code {self.code})" if self.text else f"code {self.code}"


class ConnectFailed(ZarnError, ConnectionError):
    """The controller could not be reached (code 10003)."""


class ConnectionLost(ZarnError, ConnectionError):
    """The connection to the controller is gone (code 10004)."""


class Timeout(ZarnError, TimeoutError):
    """The controller did not answer in time (code 10007)."""


class MotionInterrupted(ZarnError):
    """A blocking move ended without arriving: stopped, or ended by a robot event.

    ``event`` is the type of the robot event that ended it (1300 for a stop,
    26 for a controller fault, ...), or None when the library could not tell
    (code 21301).
    """

    def __init__(self, code, text=""):
        code = int(code)
        if code == MOVE_INTERRUPTED:
            self.event = None
        else:
            self.event = code - MOVE_EVENT_BASE
        super().__init__(code, text)


_TEXTS = {}


def _describe(code):
    text = _TEXTS.get(code)
    if text:
        return text
    if code == MOVE_STOPPED:
        return "The movement was stopped."
    if code == MOVE_INTERRUPTED:
        return "The movement was interrupted by an unknown event."
    if MOVE_EVENT_BASE < code < MOVE_EVENT_BASE + 10000:
        return f"The movement was interrupted by robot event {code - MOVE_EVENT_BASE}."
    return ""


def _learn_texts(si):
    """Fill the code texts once from the library (they never change)."""
    if _TEXTS:
        return
    for code in _zarnrobot.RobotErrorCode.__members__.values():
        _TEXTS[int(code)] = si.getErrDescByCode(int(code))


def error_for(code, text=""):
    """The exception for a non-zero code."""
    code = int(code)
    if code == 10003:
        return ConnectFailed(code, text)
    if code == 10004:
        return ConnectionLost(code, text)
    if code == 10007:
        return Timeout(code, text)
    if code == MOVE_INTERRUPTED or MOVE_EVENT_BASE < code < MOVE_EVENT_BASE + 10000:
        return MotionInterrupted(code, text)
    return ZarnError(code, text)


def check(code):
    """Raise the matching exception unless code is 0."""
    if code != 0:
        raise error_for(code)
