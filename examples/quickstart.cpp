// Quick start: log in to a controller (or the bundled simulator), start the arm
// up, read its state, run the kinematics locally, watch the joint-angle push
// for a second, shut down and log out. Every step prints its result code and
// the library's text for it.
//
//   quickstart [host] [port]        defaults: 127.0.0.1 8899
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "examplesupport.h"

using namespace zarn_robot_namespace;
using example::report;

namespace {

std::atomic<int> g_waypoints{0};
wayPoint_S g_lastWaypoint;

void onWaypoint(const wayPoint_S* waypoint, void*)
{
    g_lastWaypoint = *waypoint;  // runs on the library's receive thread: keep it short
    ++g_waypoints;
}

void readState(ServiceInterface& robot)
{
    RobotDevInfo info;
    if (report(robot, "device information", robot.robotServiceGetRobotDevInfoService(info)))
        std::printf("  type %u, revision \"%s\", manufacturer \"%s\", description \"%s\"\n", info.type, info.revision,
                    info.manuID, info.desc);

    RobotDiagnosis diagnosis;
    if (report(robot, "diagnosis", robot.robotServiceGetRobotDiagnosisInfo(diagnosis)))
        std::printf("  power %s, %.1f V %.2f A, controller %d degC, brakes %s, collision %s\n",
                    diagnosis.armPowerStatus ? "on" : "off", diagnosis.armPowerVoltage, diagnosis.armPowerCurrent,
                    diagnosis.contorllerTemp, diagnosis.brakeStuats ? "engaged" : "released",
                    diagnosis.robotCollision ? "yes" : "no");
}

void runKinematics(ServiceInterface& robot)
{
    JointParam joints;
    if (!report(robot, "joint angles", robot.robotServiceGetJointAngleInfo(joints))) return;
    example::printJoints("joints", joints.jointPos);

    wayPoint_S flange;
    if (!report(robot, "forward kinematics", robot.robotServiceRobotFk(joints.jointPos, 6, flange))) return;
    example::printPose("flange pose", flange);

    wayPoint_S solved;
    if (report(robot, "inverse kinematics",
               robot.robotServiceRobotIk(joints.jointPos, flange.cartPos, flange.orientation, solved))) {
        double worst = 0;
        for (int i = 0; i < 6; ++i) worst = std::max(worst, std::abs(solved.jointpos[i] - joints.jointPos[i]));
        std::printf("  IK reproduces the joints within %.2e rad\n", worst);
    }
}

void watchWaypoints(ServiceInterface& robot)
{
    report(robot, "joint-angle push on", robot.robotServiceRegisterRealTimeRoadPointCallback(onWaypoint, nullptr));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    report(robot, "joint-angle push off", robot.robotServiceRegisterRealTimeRoadPointCallback(nullptr, nullptr));
    std::printf("  %d waypoints arrived in one second\n", g_waypoints.load());
    if (g_waypoints.load() > 0) example::printPose("last pushed pose", g_lastWaypoint);
}

}  // namespace

int main(int argc, char** argv)
{
    ServiceInterface robot;
    example::printErrorLogs(robot);
    example::printRobotEvents(robot);
    if (!example::connectFromArgs(robot, argc, argv)) return 1;

    bool ok = example::startUp(robot);
    readState(robot);
    runKinematics(robot);
    watchWaypoints(robot);

    ok = report(robot, "shutdown (waiting)", robot.robotServiceRobotShutdown(true)) && ok;
    report(robot, "logout", robot.robotServiceLogout());
    return ok ? 0 : 1;
}
