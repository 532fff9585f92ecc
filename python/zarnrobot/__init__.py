from ._zarnrobot import *  # noqa: F401,F403
