// Pose-file track: runs a weld seam given as a pose file, one tool pose per
// line ("x y z roll pitch yaw" in millimetres and degrees, base frame). The
// library turns every pose into joint angles for the welding torch, smooths
// them, cuts the seam where it turns back, moves to the first pose and runs
// each piece as a MoveP track, reporting progress as the pose's line in the
// file. The shipped file runs 40 mm along the seam and 14 mm back over it,
// one pose per millimetre. The smoothing is a low-pass filter run forwards:
// the arm trails the file by a few poses, so sample seams densely.
//
//   posefile_track [host] [port] [pose file]
//   defaults: 127.0.0.1 8899 examples/data/weld_seam.txt
#include <cstdio>
#include <vector>

#include "examplesupport.h"

using namespace zarn_robot_namespace;
using example::report;

namespace {

// Runs on the library's receive thread: print and return.
void onProgress(int poseIndex, void*)
{
    const int line = poseIndex + 1;
    if (line % 5 == 0) std::printf("  passing line %d of the pose file\n", line);
}

// A torch 5 cm long, straight out of the flange.
ToolInEndDesc torch()
{
    ToolInEndDesc tool;
    ServiceInterface::initToolInEndDescDataType(tool);
    tool.toolInEndPosition.z = 0.05;
    return tool;
}

bool slowWeldingSpeeds(ServiceInterface& robot)
{
    JointVelcAccParam velocity, acceleration;
    for (int i = 0; i < 6; ++i) {
        velocity.jointPara[i] = 0.8;
        acceleration.jointPara[i] = 2.0;
    }
    bool ok = report(robot, "joint speed for the approach", robot.robotServiceSetGlobalMoveJointMaxVelc(velocity));
    ok = report(robot, "joint acceleration", robot.robotServiceSetGlobalMoveJointMaxAcc(acceleration)) && ok;
    ok = report(robot, "seam speed 20 mm/s", robot.robotServiceSetGlobalMoveEndMaxLineVelc(0.02)) && ok;
    return report(robot, "seam acceleration", robot.robotServiceSetGlobalMoveEndMaxLineAcc(0.2)) && ok;
}

bool runSeam(ServiceInterface& robot, const char* path)
{
    ToolInEndDesc tool = torch();
    JointParam current;
    if (!report(robot, "joint angles", robot.robotServiceGetJointAngleInfo(current))) return false;

    std::vector<ServiceInterface::FlangeAndToolInfo> poses;
    std::vector<int> pieces;
    if (!report(robot, "read the pose file", robot.sorvikRoadPointHandle(path, current.jointPos, tool, poses, pieces)))
        return false;
    std::printf("  %zu poses, cut at lines:", poses.size());
    for (int index : pieces) std::printf(" %d", index + 1);
    std::printf("\n");

    robot.robotServiceRegisterMovepStepNumNotifyCallback(onProgress, nullptr);
    const bool ok = report(robot, "weld the seam (blocking)", robot.moveSorvikTrack(path, current.jointPos, tool));
    robot.robotServiceRegisterMovepStepNumNotifyCallback(nullptr, nullptr);

    wayPoint_S at;
    if (report(robot, "where the torch stopped", robot.robotServiceGetCurrentWaypointInfo(at))) {
        Pos tip;
        Ori orientation;
        robot.baseToBaseAdditionalTool(at.cartPos, at.orientation, tool, tip, orientation);
        std::printf("  torch tip at (%.1f, %.1f, %.1f) mm; the file ends at (%.1f, %.1f, %.1f) mm\n", tip.x * 1000,
                    tip.y * 1000, tip.z * 1000, poses.back().toolPosition.x * 1000,
                    poses.back().toolPosition.y * 1000, poses.back().toolPosition.z * 1000);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 3 ? argv[3] : "examples/data/weld_seam.txt";
    ServiceInterface robot;
    example::printErrorLogs(robot);
    example::printRobotEvents(robot);
    if (!example::connectFromArgs(robot, argc, argv)) return 1;
    bool ok = example::startUp(robot) && slowWeldingSpeeds(robot) && runSeam(robot, path);
    ok = report(robot, "shutdown (waiting)", robot.robotServiceRobotShutdown(true)) && ok;
    report(robot, "logout", robot.robotServiceLogout());
    return ok ? 0 : 1;
}
