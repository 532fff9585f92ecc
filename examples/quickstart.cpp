// Quick start: log in to a controller (or the bundled simulator), start the arm
// up, read its state, run the kinematics locally, use the board IO by name,
// move the arm, watch the joint-angle push for a second, shut down and log
// out. Every step prints its result code and the library's text for it.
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

// Board IO by name: the user section's points, one user output written and
// read back, and the online mode the controller reports on input CI00.
void useBoardIo(ServiceInterface& robot)
{
    std::vector<RobotIoDesc> points;
    if (report(robot, "board IO configuration",
               robot.robotServiceGetBoardIOConfig(
                   {BoardUserDigitalInput, BoardUserDigitalOutput, BoardUserAnalogInput, BoardUserAnalogOutput},
                   points))) {
        int inLine = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i == 0 || points[i].ioType != points[i - 1].ioType) {
                std::printf("%s  type %d:", i == 0 ? "" : "\n", points[i].ioType);
                inLine = 0;
            } else if (inLine == 8) {
                std::printf("\n         ");
                inLine = 0;
            }
            std::printf(" %s@%d", points[i].ioName, points[i].ioAddr);
            ++inLine;
        }
        std::printf("\n");
    }

    const char* output = "U_DO_03";
    const int written = robot.robotServiceSetBoardIOStatus(BoardUserDigitalOutput, output, 1.0);
    std::printf("\n");  // the library's diagnostic above ends without a line end
    report(robot, "set U_DO_03 on by name", written);
    double value = -1;
    if (report(robot, "read U_DO_03 by name", robot.robotServiceGetBoardIOStatus(BoardUserDigitalOutput, output, value)))
        std::printf("  %s = %.0f\n", output, value);

    bool online = false;
    if (report(robot, "online mode", robot.robotServiceIsOnlineMode(online)))
        std::printf("  online mode %s\n", online ? "on" : "off");
}

void printCurrentPose(ServiceInterface& robot, const char* label)
{
    wayPoint_S now;
    if (robot.robotServiceGetCurrentWaypointInfo(now) == ErrCode_Success) example::printPose(label, now);
}

// A blocking joint move, a blocking line move, then a move that runs on its
// own while it is paused, continued and waited for; true when all went well.
bool moveTheArm(ServiceInterface& robot)
{
    robot.robotServiceInitGlobalMoveProfile();
    JointVelcAccParam velocity, acceleration;
    for (int i = 0; i < 6; ++i) {
        velocity.jointPara[i] = 1.0;      // rad/s
        acceleration.jointPara[i] = 2.0;  // rad/s^2
    }
    robot.robotServiceSetGlobalMoveJointMaxVelc(velocity);
    robot.robotServiceSetGlobalMoveJointMaxAcc(acceleration);
    robot.robotServiceSetGlobalMoveEndMaxLineVelc(0.1);  // m/s
    robot.robotServiceSetGlobalMoveEndMaxLineAcc(0.5);   // m/s^2

    double jointTarget[6] = {0.4, -0.2, 1.3, -0.1, 1.571, 0.2};
    if (!report(robot, "joint move (blocking)", robot.robotServiceJointMove(jointTarget, true))) return false;
    printCurrentPose(robot, "arrived at");

    double lineTarget[6] = {0.1, 0.05, 1.1, -0.2, 1.571, 0.0};
    if (!report(robot, "line move (blocking)", robot.robotServiceLineMove(lineTarget, true))) return false;
    printCurrentPose(robot, "arrived at");

    double far[6] = {-0.6, -0.127, 1.288, -0.153, 1.571, -0.5};
    if (!report(robot, "joint move (non-blocking)", robot.robotServiceJointMove(far, false))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    bool ok = report(robot, "pause", robot.rootServiceRobotMoveControl(RobotMovePause));
    printCurrentPose(robot, "paused at");
    ok = report(robot, "continue", robot.rootServiceRobotMoveControl(RobotMoveContinue)) && ok;
    // Wait until the arm reports standing still again.
    RobotState state = RobotRunning;
    for (int i = 0; i < 1000 && state != RobotStopped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (robot.robotServiceGetRobotCurrentState(state) != ErrCode_Success) break;
    }
    std::printf("  move finished: %s\n", state == RobotStopped ? "yes" : "no");
    printCurrentPose(robot, "arrived at");
    return ok && state == RobotStopped;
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
    useBoardIo(robot);
    ok = moveTheArm(robot) && ok;
    watchWaypoints(robot);

    ok = report(robot, "shutdown (waiting)", robot.robotServiceRobotShutdown(true)) && ok;
    report(robot, "logout", robot.robotServiceLogout());
    return ok ? 0 : 1;
}
