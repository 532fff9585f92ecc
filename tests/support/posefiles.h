#ifndef ZARN_TEST_POSEFILES_H
#define ZARN_TEST_POSEFILES_H

// Pose files around a posture of the arm, written through the public facade
// only, so that both the facade suites and the end-to-end suites can use it.
// A line is "x y z roll pitch yaw" in millimetres and degrees.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "serviceinterface.h"

namespace zarn_test {

// The tool pose of joints `q`: position (m) and roll, pitch, yaw (rad).
struct ToolPose {
    zarn_robot_namespace::Pos position;
    zarn_robot_namespace::Rpy rpy;
};

inline ToolPose toolPoseAt(ServiceInterface& robot, const double* q, const zarn_robot_namespace::ToolInEndDesc& tool)
{
    zarn_robot_namespace::wayPoint_S flange;
    robot.robotServiceRobotFk(q, 6, flange);
    ToolPose pose{};
    zarn_robot_namespace::Ori orientation{1, 0, 0, 0};
    robot.baseToBaseAdditionalTool(flange.cartPos, flange.orientation, tool, pose.position, orientation);
    robot.quaternionToRPY(orientation, pose.rpy);
    return pose;
}

// One line at `offsetMm` (millimetres) from the pose; the angles are written
// with the constant the files are read with.
inline std::string poseLine(const ToolPose& pose, const std::array<double, 3>& offsetMm)
{
    const double toDegrees = 180.0 / 3.1415926;
    char line[256];
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.9f %.9f %.9f\n", pose.position.x * 1000.0 + offsetMm[0],
                  pose.position.y * 1000.0 + offsetMm[1], pose.position.z * 1000.0 + offsetMm[2],
                  pose.rpy.rx * toDegrees, pose.rpy.ry * toDegrees, pose.rpy.rz * toDegrees);
    return line;
}

inline std::string posePath(const ToolPose& pose, const std::vector<std::array<double, 3>>& offsetsMm)
{
    std::string content;
    for (const auto& offset : offsetsMm) content += poseLine(pose, offset);
    return content;
}

// Offsets along one axis (0 x, 1 y, 2 z) from `from` to `to` millimetres in `steps` equal steps.
inline void appendLine(std::vector<std::array<double, 3>>& offsets, const std::array<double, 3>& from,
                       const std::array<double, 3>& to, int steps, bool includeStart)
{
    for (int k = includeStart ? 0 : 1; k <= steps; ++k) {
        const double s = static_cast<double>(k) / steps;
        offsets.push_back({from[0] + s * (to[0] - from[0]), from[1] + s * (to[1] - from[1]),
                           from[2] + s * (to[2] - from[2])});
    }
}

}  // namespace zarn_test

#endif  // ZARN_TEST_POSEFILES_H
