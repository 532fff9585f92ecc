// A demo application for the browser view (scripts/view.sh): starts the arm
// up and moves it in a loop — joint moves between three poses and a straight
// line between two of them — switching user output U_DO_00 on while the tool
// travels the line, until SIGINT or SIGTERM.
// Usage: demo_motion [host] [port]
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "examplesupport.h"

namespace zr = zarn_robot_namespace;

namespace {

std::atomic<bool> g_stop{false};

void onStopSignal(int)
{
    g_stop = true;
}

struct Step {
    const char* name;
    bool line;            // a straight line of the tool, else a joint move
    double joints[6];     // target, radians
    double output;        // U_DO_00 during the step
};

// Poses a type-0 arm reaches comfortably; the line keeps the flange's
// orientation between two poses with the same wrist.
const Step kSteps[] = {
    {"home", false, {0.0, -0.127, 1.288, -0.153, 1.571, 0.0}, 0},
    {"left", false, {0.9, 0.15, 1.45, 0.25, 1.571, 0.9}, 0},
    {"left, lower", true, {0.9, 0.45, 1.75, 0.25, 1.571, 0.9}, 1},
    {"right", false, {-0.8, -0.25, 1.1, -0.2, 1.3, -0.6}, 0},
};

bool configure(ServiceInterface& robot)
{
    // Slow enough to follow by eye.
    zr::JointVelcAccParam velocity, acceleration;
    for (int i = 0; i < 6; ++i) {
        velocity.jointPara[i] = 0.9;
        acceleration.jointPara[i] = 1.8;
    }
    return robot.robotServiceInitGlobalMoveProfile() == 0 &&
           robot.robotServiceSetGlobalMoveJointMaxVelc(velocity) == 0 &&
           robot.robotServiceSetGlobalMoveJointMaxAcc(acceleration) == 0 &&
           robot.robotServiceSetGlobalMoveEndMaxLineVelc(0.2) == 0 &&
           robot.robotServiceSetGlobalMoveEndMaxLineAcc(0.6) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    ServiceInterface robot;
    example::printErrorLogs(robot);
    example::printRobotEvents(robot);
    if (!example::connectFromArgs(robot, argc, argv) || !example::startUp(robot))
        return 1;
    if (!example::report(robot, "motion settings", configure(robot) ? 0 : zr::ErrCode_ParamError))
        return 1;

    for (std::size_t i = 0; !g_stop.load(); i = (i + 1) % (sizeof kSteps / sizeof kSteps[0])) {
        const Step& step = kSteps[i];
        robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, 32, step.output);
        double joints[6];
        for (int j = 0; j < 6; ++j)
            joints[j] = step.joints[j];
        // Blocking: a pause from the view holds the move, a stop ends it early.
        const int rc = step.line ? robot.robotServiceLineMove(joints, true) : robot.robotServiceJointMove(joints, true);
        if (rc == 0) {
            std::printf("moved to %s\n", step.name);
        } else {
            // Stopped, or refused while the arm is paused at rest: try again
            // shortly, for as long as the controller is there.
            bool connected = false;
            robot.robotServiceGetConnectStatus(connected);
            std::printf("move to %s ended with %d %s\n", step.name, rc,
                        robot.getErrDescByCode(static_cast<zr::RobotErrorCode>(rc)).c_str());
            if (!connected)
                break;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        std::fflush(stdout);
    }
    robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, 32, 0);
    robot.robotServiceLogout();
    return g_stop.load() ? 0 : 1;
}
