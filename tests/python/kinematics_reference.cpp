// Prints the library's forward and inverse kinematics for the joint angles on
// the command line, so that the Python tests compare the binding with C++.
// Usage: python_kinematics_reference j1 j2 j3 j4 j5 j6
// Output: "fk x y z w qx qy qz" and "ik j1..j6" (IK of that pose with the
// zero posture as reference), full precision; exit 1 on a failed call.
#include <cstdio>
#include <cstdlib>

#include "serviceinterface.h"

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s j1 j2 j3 j4 j5 j6\n", argv[0]);
        return 2;
    }
    double joints[6];
    for (int i = 0; i < 6; ++i) joints[i] = std::strtod(argv[i + 1], nullptr);
    ServiceInterface robot;
    zarn_robot_namespace::wayPoint_S wp{};
    if (robot.robotServiceRobotFk(joints, 6, wp) != 0) return 1;
    std::printf("fk %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", wp.cartPos.x, wp.cartPos.y, wp.cartPos.z,
                wp.orientation.w, wp.orientation.x, wp.orientation.y, wp.orientation.z);
    const double reference[6] = {0, 0, 0, 0, 0, 0};
    zarn_robot_namespace::wayPoint_S ik{};
    if (robot.robotServiceRobotIk(reference, wp.cartPos, wp.orientation, ik) != 0) return 1;
    std::printf("ik");
    for (double j : ik.jointpos) std::printf(" %.17g", j);
    std::printf("\n");
    return 0;
}
