"""Python bindings of libzarnrobotcontroller.

Two layers:

* ``zarnrobot.ServiceInterface`` -- every facade operation under its C++ name,
  returning the library's code (outputs as a tuple ``(code, value...)``), for
  code ported from C++;
* ``zarnrobot.Robot`` -- the Pythonic layer: snake_case methods, exceptions
  (``ZarnError`` and its kinds), a context manager, callbacks taking any
  callable.

The library's records (``Pos``, ``Ori``, ``wayPoint_S``, ...) and enumerations
are module members under their C++ names.
"""

import atexit as _atexit

from . import _zarnrobot
from ._zarnrobot import *  # noqa: F401,F403  records, enumerations, ServiceInterface
from ._zarnrobot import DEFAULT_QUEUE_SIZE, ServiceInterface  # noqa: F401
from ._version import __version__  # noqa: F401
from .errors import (ConnectFailed, ConnectionLost, ControllerSilent, MotionInterrupted, NotLoggedIn,  # noqa: F401
                     Timeout, ZarnError)
from .robot import EVENT_CONNECTION_LOST, EVENT_RECONNECTED, LoginInfo, Robot  # noqa: F401


def enable_logging(enable=True):
    """Send the library's log lines to ``logging.getLogger("zarnrobot")`` (levels mapped:
    0 INFO, 2 WARNING, 3 ERROR, 4 CRITICAL), or stop sending them."""
    _zarnrobot._set_log_forwarding(bool(enable))


def flush_log():
    """Wait until every library log line queued so far has reached logging."""
    _zarnrobot._flush_log()


# At exit, before the interpreter goes away: Robots first (their reconnect
# threads), then every ServiceInterface and the log forwarding (atexit runs
# the last registered first).
_atexit.register(_zarnrobot._close_all)
_atexit.register(robot._close_open_robots)
