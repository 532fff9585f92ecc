/*
 * Shared helpers for the examples. report prints each step's code with the library's text for it
 * and turns the code into a success flag, which the other helpers build on. printErrorLogs and
 * printRobotEvents register the file-local callbacks below with a null argument. connectFromArgs
 * logs in from the command line, and startUp starts the arm with an empty tool and waits for it.
 */
#include "examplesupport.h"

#include <cstdio>
#include <cstdlib>

using namespace zarn_robot_namespace;

namespace example {

namespace {

void onLog(LOG_LEVEL level, const char* text, void*)
{
    // Only error level and above is printed. The log callback runs while the library's log lock is
    // held, so it prints and calls nothing of the library.
    if (level >= LOG_LEVEL_ERROR) std::printf("  [library log %d] %s\n", static_cast<int>(level), text);
}

// Runs on the library's event thread: print and return.
void onEvent(const RobotEventInfo* event, void*)
{
    std::printf("  [robot event] type %d code %d \"%s\"\n", event->eventType, event->eventCode,
                event->eventContent.c_str());
}

}  // namespace

bool report(ServiceInterface& robot, const char* step, int code)
{
    // The step name is padded to 34 columns so that codes line up; a code that no operation
    // returns prints with empty text.
    std::printf("%-34s -> %5d %s\n", step, code, robot.getErrDescByCode(static_cast<RobotErrorCode>(code)).c_str());
    return code == ErrCode_Success;
}

void printPose(const char* label, const wayPoint_S& wp)
{
    std::printf("  %s: position (%.4f, %.4f, %.4f) m, orientation (%.4f, %.4f, %.4f, %.4f)\n", label, wp.cartPos.x,
                wp.cartPos.y, wp.cartPos.z, wp.orientation.w, wp.orientation.x, wp.orientation.y, wp.orientation.z);
}

void printJoints(const char* label, const double joints[6])
{
    std::printf("  %s (rad):", label);
    for (int i = 0; i < 6; ++i) std::printf(" %.4f", joints[i]);
    std::printf("\n");
}

void printErrorLogs(ServiceInterface& robot)
{
    robot.robotServiceRegisterLogPrintCallback(onLog, nullptr);
}

void printRobotEvents(ServiceInterface& robot)
{
    robot.robotServiceRegisterRobotEventInfoCallback(onEvent, nullptr);
}

bool connectFromArgs(ServiceInterface& robot, int argc, char** argv)
{
    const char* host = argc > 1 ? argv[1] : "127.0.0.1";
    // atoi gives 0 for a port that is not a number, and login then fails with 10003 instead of
    // connecting elsewhere.
    const int port = argc > 2 ? std::atoi(argv[2]) : 8899;
    std::printf("connecting to %s:%d\n", host, port);
    RobotType type;
    RobotDhPara dh;
    if (!report(robot, "login", robot.robotServiceLogin(host, port, "user", "123456", type, dh))) return false;
    std::printf("  robot type %d, DH A3 %.4f A4 %.4f D1 %.4f D2 %.4f D5 %.4f D6 %.4f\n", static_cast<int>(type), dh.A3,
                dh.A4, dh.D1, dh.D2, dh.D5, dh.D6);
    return true;
}

bool startUp(ServiceInterface& robot)
{
    ToolDynamicsParam tool;
    ServiceInterface::initToolDynamicsParamDataType(tool);
    ROBOT_SERVICE_STATE state = ROBOT_SERVICE_READY;
    // The tool is all zeros. The call passes collision class 6, reads the pose, turns static
    // collision detection on and uses 1000 as the maximum acceleration. Waiting means it blocks up
    // to 60 s, and state is printed only when the start-up succeeded.
    const bool ok = report(robot, "start-up (waiting)", robot.rootServiceRobotStartup(tool, 6, true, true, 1000, state, true));
    if (ok) std::printf("  start-up result %d\n", static_cast<int>(state));
    return ok;
}

}  // namespace example
