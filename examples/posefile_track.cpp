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
//   defaults: 127.0.0.1 8899, and the bundled seam: examples/data/weld_seam.txt
//   from the working folder, else data/weld_seam.txt beside the program.
//
// The file is read and solved before the arm is started, so that a missing or
// broken file leaves the arm as it was.
#include <unistd.h>

#include <cstdio>
#include <string>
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

struct Seam {
    std::vector<ServiceInterface::FlangeAndToolInfo> poses;
    std::vector<int> pieces;
};

// The bundled seam: from the working folder (the repository's root), else beside the program.
std::string bundledSeam()
{
    const std::string fromRoot = "examples/data/weld_seam.txt";
    if (access(fromRoot.c_str(), R_OK) == 0) return fromRoot;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return fromRoot;
    std::string dir(self, static_cast<std::size_t>(n));
    dir.erase(dir.rfind('/') + 1);
    return dir + "data/weld_seam.txt";
}

// Reads and solves the whole file from where the arm stands; nothing moves.
bool checkSeam(ServiceInterface& robot, const std::string& path, ToolInEndDesc& tool, Seam& seam)
{
    std::printf("pose file %s\n", path.c_str());
    JointParam current;
    if (!report(robot, "joint angles", robot.robotServiceGetJointAngleInfo(current))) return false;
    if (!report(robot, "read the pose file",
                robot.sorvikRoadPointHandle(path.c_str(), current.jointPos, tool, seam.poses, seam.pieces)))
        return false;
    std::printf("  %zu poses, cut at lines:", seam.poses.size());
    for (int index : seam.pieces) std::printf(" %d", index + 1);
    std::printf("\n");
    return true;
}

bool runSeam(ServiceInterface& robot, const std::string& path, ToolInEndDesc& tool, const Seam& seam)
{
    JointParam current;
    if (!report(robot, "joint angles", robot.robotServiceGetJointAngleInfo(current))) return false;
    robot.robotServiceRegisterMovepStepNumNotifyCallback(onProgress, nullptr);
    const bool ok = report(robot, "weld the seam (blocking)", robot.moveSorvikTrack(path.c_str(), current.jointPos, tool));
    robot.robotServiceRegisterMovepStepNumNotifyCallback(nullptr, nullptr);

    wayPoint_S at;
    if (report(robot, "where the torch stopped", robot.robotServiceGetCurrentWaypointInfo(at))) {
        Pos tip;
        Ori orientation;
        robot.baseToBaseAdditionalTool(at.cartPos, at.orientation, tool, tip, orientation);
        const Pos& end = seam.poses.back().toolPosition;
        std::printf("  torch tip at (%.1f, %.1f, %.1f) mm; the file ends at (%.1f, %.1f, %.1f) mm\n", tip.x * 1000,
                    tip.y * 1000, tip.z * 1000, end.x * 1000, end.y * 1000, end.z * 1000);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 3 ? argv[3] : bundledSeam();
    ToolInEndDesc tool = torch();
    ServiceInterface robot;
    example::printErrorLogs(robot);
    example::printRobotEvents(robot);
    if (!example::connectFromArgs(robot, argc, argv)) return 1;
    Seam seam;
    if (!checkSeam(robot, path, tool, seam)) {
        report(robot, "logout", robot.robotServiceLogout());
        return 1;
    }
    bool ok = example::startUp(robot) && slowWeldingSpeeds(robot) && runSeam(robot, path, tool, seam);
    ok = report(robot, "shutdown (waiting)", robot.robotServiceRobotShutdown(true)) && ok;
    report(robot, "logout", robot.robotServiceLogout());
    return ok ? 0 : 1;
}
