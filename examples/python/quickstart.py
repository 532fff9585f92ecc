#!/usr/bin/env python3
"""Quick start in Python: log in to a controller (or the bundled simulator),
start the arm up, read its state, run the kinematics, use the board IO by
name, move the arm (a move stopped from a second thread included), watch the
joint-angle push for a second, shut down and log out.

    quickstart.py [host] [port]        defaults: 127.0.0.1 8899
"""

import sys
import threading
import time

import zarnrobot


def pose(label, wp):
    p, o = wp.cartPos, wp.orientation
    print(f"  {label}: position ({p.x:.4f}, {p.y:.4f}, {p.z:.4f}) m, "
          f"orientation ({o.w:.4f}, {o.x:.4f}, {o.y:.4f}, {o.z:.4f})")


def main():
    host = sys.argv[1] if len(sys.argv) > 1 else "127.0.0.1"
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8899
    print(f"connecting to {host}:{port}")
    robot = zarnrobot.Robot(host, port)
    # Callbacks run on the binding's dispatcher thread, never on the library's.
    robot.on_event(lambda e: print(f"  [robot event] type {e.eventType} code {e.eventCode} {e.eventContent!r}"))
    with robot:  # logs in here, logs out and closes at the end
        print(f"logged in: {robot}")
        print(f"start-up -> {robot.startup()!r}")

        info = robot.device_info()
        print(f"device: type {info.type}, revision {info.revision!r}, manufacturer {info.manuID!r}")
        diagnosis = robot.diagnosis()
        print(f"diagnosis: power {'on' if diagnosis.armPowerStatus else 'off'}, "
              f"{diagnosis.armPowerVoltage:.1f} V, controller {diagnosis.contorllerTemp} degC")

        joints = robot.joint_angles()
        print("joint angles (rad):", " ".join(f"{j:.4f}" for j in joints))
        flange = robot.fk(joints)
        pose("flange pose", flange)
        solved = robot.ik(flange.cartPos, flange.orientation, reference=joints)
        print(f"  IK reproduces the joints within {max(abs(a - b) for a, b in zip(solved.jointpos, joints)):.2e} rad")

        print("user outputs:", " ".join(robot.io.names([zarnrobot.BoardUserDigitalOutput])[:8]), "...")
        robot.io["U_DO_03"] = 1
        print(f"U_DO_03 set by name: {robot.io['U_DO_03']:.0f}, online mode {'on' if robot.is_online_mode() else 'off'}")

        robot.init_move_profile()
        robot.set_joint_max_velc([1.0] * 6)
        robot.set_joint_max_acc([2.0] * 6)
        robot.set_end_max_line_velc(0.1)
        robot.set_end_max_line_acc(0.5)
        robot.move_joint([0.4, -0.2, 1.3, -0.1, 1.571, 0.2])
        pose("joint move arrived at", robot.current_waypoint())
        robot.move_line([0.1, 0.05, 1.1, -0.2, 1.571, 0.0])
        pose("line move arrived at", robot.current_waypoint())

        # A blocking move in this thread, stopped from another: the GIL is
        # released while the library waits.
        stopper = threading.Timer(0.4, robot.stop)
        stopper.start()
        try:
            robot.move_joint([-0.6, -0.127, 1.288, -0.153, 1.571, -0.5])
            print("move arrived before the stop")
        except zarnrobot.MotionInterrupted as stop:
            print(f"move interrupted: event {stop.event} ({stop})")
        stopper.join()
        pose("stopped at", robot.current_waypoint())

        count = 0

        def on_waypoint(wp):
            nonlocal count
            count += 1

        robot.on_waypoint(on_waypoint)
        time.sleep(1.0)
        robot.on_waypoint(None)
        print(f"{count} waypoints arrived in one second")

        robot.shutdown()
        print("shut down")
    print("logged out")


if __name__ == "__main__":
    try:
        main()
    except zarnrobot.ZarnError as error:
        sys.exit(f"failed: {error}")
