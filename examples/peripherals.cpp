// Peripherals: configure conveyor tracking and watch the belt's encoder count,
// hand the controller an object to pick, set force-control attributes, zero
// the force/torque sensor and switch force control on, and store and read back
// seam-tracking and recognition parameters. Every step prints its result code
// and the library's text for it.
//
//   peripherals [host] [port]        defaults: 127.0.0.1 8899
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "examplesupport.h"

using namespace zarn_robot_namespace;
using example::report;

namespace {

// Each step appends "&& ok" after its call, so every step still runs after an earlier failure and
// the result is true only if all of them succeeded.
bool runConveyor(ServiceInterface& robot)
{
    ToolInEndDesc gripper;
    ServiceInterface::initToolInEndDescDataType(gripper);
    // The tracking tool's point lies 0.12 m out along the flange's z axis, with identity
    // orientation.
    gripper.toolInEndPosition.z = 0.12;
    bool ok = report(robot, "conveyor velocity 0.25 m/s", robot.robotServiceSetConveyorVelc(0.25));
    // The counts per metre must match the 20000.0 divisor below, or the printed belt distance is
    // wrong.
    ok = report(robot, "encoder 20000 counts per metre", robot.robotServiceSetEncoderValPerMeter(20000u)) && ok;
    ok = report(robot, "start window upstream 0.3 m", robot.robotServiceSetStartWindowUpstream(0.3)) && ok;
    ok = report(robot, "track downstream 0.8 m", robot.robotServiceSetConveyorTrackDownstream(0.8)) && ok;
    ok = report(robot, "tracking tool", robot.robotServiceSetRobotTool(gripper)) && ok;
    ok = report(robot, "encoder reset", robot.robotServiceSetConveyorEncoderReset()) && ok;
    ok = report(robot, "conveyor start", robot.robotServiceSetConveyorStartup()) && ok;

    int first = 0, second = 0;
    ok = report(robot, "encoder", robot.robotServiceGetConveyorEncoderVal(first)) && ok;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ok = report(robot, "encoder, half a second later", robot.robotServiceGetConveyorEncoderVal(second)) && ok;
    // The distance is the count difference over 20000. At 0.25 m/s the belt moves 0.125 m in half
    // a second, about 2500 counts. If a read fails, its value stays 0 from initialisation.
    std::printf("  the belt moved %d counts (%.3f m)\n", second - first, (second - first) / 20000.0);

    const Pos seenAt{0.6, -0.05, 0.02};
    const Ori upright{1, 0, 0, 0};
    // The object is stamped with the later encoder count, which marks where on the belt it was
    // seen.
    ok = report(robot, "object seen at the encoder value",
                robot.robotServiceAppendObject2ConveyorTrackQueue(seenAt, upright, static_cast<unsigned>(second))) &&
         ok;
    ok = report(robot, "enable tracking", robot.robotServiceEnableConveyorTrack()) && ok;
    // Stopping the conveyor is the last step, and its result still counts toward ok.
    return report(robot, "conveyor stop", robot.robotServiceSetConveyorStop()) && ok;
}

bool runForceControl(ServiceInterface& robot)
{
    double stiffness[6] = {800, 800, 800, 40, 40, 40};
    double damping[6] = {60, 60, 60, 4, 4, 4};
    double mass[6] = {2, 2, 2, 0.1, 0.1, 0.1};
    bool ok = report(robot, "force stiffness", robot.robotServiceSetForceControlStiffness(stiffness));
    ok = report(robot, "force damping", robot.robotServiceSetForceControlDamp(damping)) && ok;
    ok = report(robot, "force mass", robot.robotServiceSetForceControlMass(mass)) && ok;
    ok = report(robot, "force sensor zero", robot.robotServiceForceControlCalibrationZero()) && ok;
    // Each enable call waits one second before it sends, so this on/off pair takes at least two
    // seconds.
    ok = report(robot, "force control on (after 1 s)", robot.robotServiceEnableForceControlPlan(true)) && ok;
    return report(robot, "force control off (after 1 s)", robot.robotServiceEnableForceControlPlan(false)) && ok;
}

bool runSeamAndRecognition(ServiceInterface& robot)
{
    SeamTracking seam;
    // The whole record is zeroed first, then both waypoints are set to the zero posture with its
    // flange pose from the kinematic model in force.
    std::memset(&seam, 0, sizeof(seam));
    ServiceInterface::initWayPointDataType(seam.currentRoadPoint);
    ServiceInterface::initWayPointDataType(seam.nextRoadPoint);
    seam.trackEnable = true;
    seam.timeInterval = 8;
    seam.maxVel = 0.05;
    seam.maxAcc = 0.5;
    bool ok = report(robot, "seam tracking set", robot.robotServiceSetSeamTrackingParameters(seam));
    SeamTracking read;
    // The parameters are printed only when the read succeeds; a failed read clears ok.
    if (report(robot, "seam tracking get", robot.robotServiceGetSeamTrackingParameters(read)))
        std::printf("  tracking %s, every %d ms, at most %.2f m/s\n", read.trackEnable ? "on" : "off",
                    read.timeInterval, read.maxVel);
    else
        ok = false;

    RobotRecongnitionParam block;
    std::memset(&block, 0, sizeof(block));
    block.type = 2;
    block.dataLen = 4;
    // Only the first dataLen bytes of the block, here 4, are stored under kind 2.
    const unsigned char bytes[4] = {0x10, 0x80, 0xc8, 0xff};
    std::memcpy(block.data, bytes, sizeof(bytes));
    ok = report(robot, "recognition set (kind 2)", robot.robotServiceSetRobotRecognitionParam(block)) && ok;
    RobotRecongnitionParam back;
    // The block is read back under the same kind. The output record is zeroed first, and kind,
    // count and bytes are each cut to one byte.
    if (report(robot, "recognition get (kind 2)", robot.robotServiceGetRobotRecognitionParam(2, back))) {
        std::printf("  kind %u, %u bytes:", back.type, back.dataLen);
        // The loop is bounded by the count the controller returned, not by the count that was
        // sent.
        for (int i = 0; i < back.dataLen; ++i) std::printf(" %u", back.data[i]);
        std::printf("\n");
    } else {
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    ServiceInterface robot;
    example::printErrorLogs(robot);
    // No start-up is done and no event callback is registered. A failed login returns 1 before any
    // step runs.
    if (!example::connectFromArgs(robot, argc, argv)) return 1;

    // Each section runs even if an earlier one failed, and the exit code is 1 if any of them
    // failed.
    bool ok = runConveyor(robot);
    ok = runForceControl(robot) && ok;
    ok = runSeamAndRecognition(robot) && ok;

    // The logout result is printed but does not affect the exit code.
    report(robot, "logout", robot.robotServiceLogout());
    return ok ? 0 : 1;
}
