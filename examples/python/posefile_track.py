#!/usr/bin/env python3
"""Pose-file track with a progress bar: runs a weld seam given as a pose file,
one tool pose per line ("x y z roll pitch yaw" in millimetres and degrees,
base frame). The library turns every pose into joint angles for the torch,
smooths them, cuts the seam where it turns back, moves to the first pose and
runs each piece as a MoveP track; the bar follows the pose the arm reached.

    posefile_track.py [host] [port] [pose file]
    defaults: 127.0.0.1 8899 and the seam bundled beside the examples
"""

import os
import sys

import zarnrobot

DEFAULT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "weld_seam.txt")
BAR_WIDTH = 40


def torch():
    """A torch 5 cm long, straight out of the flange."""
    tool = zarnrobot.ServiceInterface.initToolInEndDescDataType()
    tool.toolInEndPosition.z = 0.05
    return tool


class ProgressBar:
    """One line redrawn in place on a terminal; a line per tenth otherwise."""

    def __init__(self, stream=sys.stdout):
        self.stream = stream
        self.live = stream.isatty()
        self.shown = -1

    def __call__(self, index, total):
        done = index + 1
        if self.live:
            filled = BAR_WIDTH * done // total
            self.stream.write(f"\r  [{'#' * filled}{'.' * (BAR_WIDTH - filled)}] {done}/{total}")
            self.stream.flush()
        elif done * 10 // total > self.shown or done == total:
            self.shown = done * 10 // total
            print(f"  pose {done}/{total}", file=self.stream)

    def finish(self):
        if self.live:
            self.stream.write("\n")


def main():
    host = sys.argv[1] if len(sys.argv) > 1 else "127.0.0.1"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8899
    path = sys.argv[3] if len(sys.argv) > 3 else DEFAULT_FILE
    tool = torch()
    with zarnrobot.Robot(host, port) as robot:
        # The whole file is read and solved before the arm starts: a missing or
        # broken file leaves the arm as it was.
        poses, pieces = robot.track.process(path, tool=tool)
        print(f"{len(poses)} poses, cut at lines: {' '.join(str(i + 1) for i in pieces)}")

        print(f"start-up -> {robot.startup()!r}")
        robot.set_joint_max_velc([0.8] * 6)
        robot.set_joint_max_acc([2.0] * 6)
        robot.set_end_max_line_velc(0.02)  # 20 mm/s along the seam
        robot.set_end_max_line_acc(0.2)

        bar = ProgressBar()
        try:
            robot.track.run(path, on_progress=bar, tool=tool)
        finally:
            bar.finish()

        at = robot.current_waypoint()
        tip, _ = robot.base_to_base_with_tool(at.cartPos, at.orientation, tool)
        end = poses[-1].toolPosition
        print(f"torch tip at ({tip.x * 1000:.1f}, {tip.y * 1000:.1f}, {tip.z * 1000:.1f}) mm; "
              f"the file ends at ({end.x * 1000:.1f}, {end.y * 1000:.1f}, {end.z * 1000:.1f}) mm")
        robot.shutdown()
    print("logged out")


if __name__ == "__main__":
    try:
        main()
    except zarnrobot.ZarnError as error:
        sys.exit(f"failed: {error}")
