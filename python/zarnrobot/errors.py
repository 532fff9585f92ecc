"""Exceptions of the Pythonic layer: every library code other than 0 becomes one."""

from . import _zarnrobot

#: Codes of blocking moves that ended without arriving: 20000 + the ending
#: event's type, 21300 after a stop (event 1300), 21301 for any other event.
MOVE_EVENT_BASE = 20000
MOVE_STOPPED = 21300
MOVE_INTERRUPTED = 21301


class ZarnError(Exception):
    """A library call failed. ``code`` is the library's code, ``text`` the library's text
    for it, ``controller_message`` the controller's own reason when it refused the
    request ("" otherwise)."""

    def __init__(self, code, text="", controller_message=""):
        self.code = int(code)
        self.text = text or _describe(self.code)
        self.controller_message = controller_message or ""
        super().__init__(self.code, self.text, self.controller_message)

    def __str__(self):
        text = self.text or f"code {self.code}"
        if self.controller_message:
            text += f" Controller: {self.controller_message}"
        return f"{text} (code {self.code})" if self.text else text


class ConnectFailed(ZarnError, ConnectionError):
    """The controller could not be reached (code 10003)."""


class ConnectionLost(ZarnError, ConnectionError):
    """The connection to the controller is gone (code 10004)."""


class NotLoggedIn(ConnectionLost):
    """A call that needs the controller on a Robot that is not logged in (code 10004)."""

    TEXT = "Not logged in: call login() first, or use the Robot in a with block."

    def __init__(self, code=10004, text="", controller_message=""):
        super().__init__(code, text or self.TEXT, controller_message)


class Timeout(ZarnError, TimeoutError):
    """The controller did not answer in time (code 10007)."""


class ControllerSilent(Timeout):
    """A blocking wait (move, track, start-up, shutdown, handshake) ended because the
    controller stopped answering for longer than the Robot's ``silence_limit``
    (code 10007). The connection may still be open; the arm's state is unknown."""


class MotionInterrupted(ZarnError):
    """A blocking move ended without arriving: stopped, or ended by a robot event.

    ``event`` is the type of the robot event that ended it (1300 for a stop,
    26 for a controller fault, ...), or None when the library could not tell
    (code 21301).
    """

    def __init__(self, code, text="", controller_message=""):
        code = int(code)
        if code == MOVE_INTERRUPTED:
            self.event = None
        else:
            self.event = code - MOVE_EVENT_BASE
        super().__init__(code, text, controller_message)


_TEXTS = {}


def _describe(code):
    """The library's text of a code ("" when it has none)."""
    text = _TEXTS.get(code)
    if text is None:
        text = _zarnrobot._error_text(code)
        if text:
            _TEXTS[code] = text
    return text


def _learn_texts(si):
    """Fill the code texts once from the library (they never change)."""
    if _TEXTS:
        return
    for code in _zarnrobot.RobotErrorCode.__members__.values():
        _TEXTS[int(code)] = si.getErrDescByCode(int(code))


def error_for(code, text="", controller_message=""):
    """The exception for a non-zero code."""
    code = int(code)
    if code == 10003:
        kind = ConnectFailed
    elif code == 10004:
        kind = ConnectionLost
    elif code == 10007:
        kind = Timeout
    elif code == MOVE_INTERRUPTED or MOVE_EVENT_BASE < code < MOVE_EVENT_BASE + 10000:
        kind = MotionInterrupted
    else:
        kind = ZarnError
    return kind(code, text, controller_message)


def check(code):
    """Raise the matching exception unless code is 0; with the controller's reason when
    the calling thread's last request was refused."""
    if code != 0:
        raise error_for(code, controller_message=_zarnrobot._last_controller_message())
