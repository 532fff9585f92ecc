#!/usr/bin/env python3
"""Live plot of the six joint angles from the joint-angle push, with matplotlib
when it is installed (skipped with a message otherwise). The arm is moved back
and forth meanwhile so that there is something to see.

    live_plot.py [host] [port] [--seconds N] [--save FILE.png]

Without a display (or with --save) the plot is drawn off screen and written
to a file (joint_angles.png by default).
"""

import argparse
import collections
import os
import sys
import threading
import time

import zarnrobot


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("host", nargs="?", default="127.0.0.1")
    parser.add_argument("port", nargs="?", type=int, default=8899)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--save", default=None)
    args = parser.parse_args()
    try:
        import matplotlib
    except ImportError:
        print("live_plot.py: matplotlib is not installed (apt-get install python3-matplotlib); skipped")
        return 0
    headless = args.save is not None or not os.environ.get("DISPLAY")
    if headless:
        matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    samples = collections.deque(maxlen=5000)  # (time, joints)
    lock = threading.Lock()
    start = time.monotonic()

    def on_waypoint(wp):
        with lock:
            samples.append((time.monotonic() - start, list(wp.jointpos)))

    with zarnrobot.Robot(args.host, args.port) as robot:
        robot.startup()
        robot.on_waypoint(on_waypoint)
        mover = threading.Thread(target=swing, args=(robot, args.seconds), daemon=True)
        mover.start()
        fig, ax = plt.subplots(figsize=(8, 4.5))
        lines = [ax.plot([], [], label=f"joint {i + 1}")[0] for i in range(6)]
        ax.set_xlabel("time (s)")
        ax.set_ylabel("angle (rad)")
        ax.set_xlim(0, args.seconds)
        ax.set_ylim(-2, 2)
        ax.legend(loc="upper right", ncol=3)

        def redraw():
            with lock:
                data = list(samples)
            if data:
                t = [s[0] for s in data]
                for i, line in enumerate(lines):
                    line.set_data(t, [s[1][i] for s in data])

        if headless:
            mover.join()
        else:
            plt.ion()
            plt.show()
            while mover.is_alive():
                redraw()
                plt.pause(0.05)
        robot.on_waypoint(None)
        redraw()
        out = args.save or ("joint_angles.png" if headless else None)
        if out:
            fig.savefig(out, dpi=100)
            print(f"{len(samples)} samples plotted to {out}")
        else:
            print(f"{len(samples)} samples plotted")
    return 0


def swing(robot, seconds):
    """Joint moves back and forth until the time is up."""
    ends = time.monotonic() + seconds
    targets = ([0.6, -0.3, 1.2, -0.1, 1.571, 0.4], [-0.6, 0.0, 1.4, -0.3, 1.2, -0.4])
    i = 0
    while time.monotonic() < ends:
        try:
            robot.move_joint(targets[i % 2])
        except zarnrobot.ZarnError as error:
            print(f"move failed: {error}")
            return
        i += 1


if __name__ == "__main__":
    sys.exit(main())
