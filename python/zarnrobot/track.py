"""Tracks: offline tracks and pose-file tracks (robot.track)."""


class Track:
    """Offline and pose-file tracks of a Robot."""

    def __init__(self, robot):
        self._robot = robot
        self._si = robot._si
