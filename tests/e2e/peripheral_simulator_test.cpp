// Conveyor tracking, force control, seam tracking and recognition through the
// library against the simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "../sim/sim_harness.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

namespace {

class SimulatorPeripherals : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When the simulator cannot be started, the fixture skips each test instead of failing it,
        // and the message names the path it tried.
        if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
        // ASSERT ends the test before its body if login fails, because every later call needs an
        // open session on the port this test's simulator process reports.
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", sim.port(), "user", "123456"), 0);
    }
    // Logout runs however the test ended, including after a failed expectation.
    void TearDown() override { robot.robotServiceLogout(); }

    simtest::SimProcess sim;
    ServiceInterface robot;
};

TEST_F(SimulatorPeripherals, EveryOperationSucceeds)
{
    zr::ToolInEndDesc tool;
    ServiceInterface::initToolInEndDescDataType(tool);
    tool.toolInEndPosition.z = 0.12;
    const zr::Pos object{0.55, -0.1, 0.03};
    const zr::Ori upright{1, 0, 0, 0};
    double attributes[6] = {1, 1, 1, 0.1, 0.1, 0.1};
    zr::SeamTracking seam;
    // The struct is zeroed so that every field the test leaves alone has a known value; only the
    // two waypoints then get the library's own initialisation.
    std::memset(&seam, 0, sizeof(seam));
    ServiceInterface::initWayPointDataType(seam.currentRoadPoint);
    ServiceInterface::initWayPointDataType(seam.nextRoadPoint);
    zr::RobotRecongnitionParam recognition;
    std::memset(&recognition, 0, sizeof(recognition));
    recognition.type = 1;
    // Receives the encoder read; this test checks only that the call returns 0, not the count.
    int encoder = 0;

    // The order matters: the conveyor is configured, then enabled and started, read and given an
    // object while running, then stopped. Force control and the seam and recognition round trips
    // follow. The lambdas capture by reference, so the get calls write back into seam and
    // recognition.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"direction", [&] { return robot.robotServiceSetConveyorDir(1); }},
        {"camera calibration", [&] { return robot.robotServiceSetRobotCameraCalib(tool); }},
        {"velocity", [&] { return robot.robotServiceSetConveyorVelc(0.2); }},
        {"counts per metre", [&] { return robot.robotServiceSetEncoderValPerMeter(4000000000u); }},
        {"start window upstream", [&] { return robot.robotServiceSetStartWindowUpstream(0.3); }},
        {"start window downstream", [&] { return robot.robotServiceSetStartWindowDownstream(0.1); }},
        {"track downstream", [&] { return robot.robotServiceSetConveyorTrackDownstream(0.8); }},
        {"tracking max velocity", [&] { return robot.robotServiceSetRobotConveyorTrackMaxVelc(0.5); }},
        {"tracking max acceleration", [&] { return robot.robotServiceSetRobotConveyorTrackMaxAcc(2); }},
        {"system delay", [&] { return robot.robotServiceSetRobotConveyorSystemDelay(0.01); }},
        {"robot tool", [&] { return robot.robotServiceSetRobotTool(tool); }},
        {"encoder reset", [&] { return robot.robotServiceSetConveyorEncoderReset(); }},
        {"enable tracking", [&] { return robot.robotServiceEnableConveyorTrack(); }},
        {"startup", [&] { return robot.robotServiceSetConveyorStartup(); }},
        {"encoder", [&] { return robot.robotServiceGetConveyorEncoderVal(encoder); }},
        {"append object", [&] { return robot.robotServiceAppendObject2ConveyorTrackQueue(object, upright, 1234); }},
        {"stop", [&] { return robot.robotServiceSetConveyorStop(); }},
        {"force deviation", [&] { return robot.robotServiceSetForceDeviation(attributes); }},
        {"force max value", [&] { return robot.robotServiceSetForceMaxValue(attributes); }},
        {"force stiffness", [&] { return robot.robotServiceSetForceControlStiffness(attributes); }},
        {"force damp", [&] { return robot.robotServiceSetForceControlDamp(attributes); }},
        {"force mass", [&] { return robot.robotServiceSetForceControlMass(attributes); }},
        {"force calibration zero", [&] { return robot.robotServiceForceControlCalibrationZero(); }},
        {"force control on", [&] { return robot.robotServiceEnableForceControlPlan(true); }},
        {"set seam tracking", [&] { return robot.robotServiceSetSeamTrackingParameters(seam); }},
        {"get seam tracking", [&] { return robot.robotServiceGetSeamTrackingParameters(seam); }},
        {"set recognition", [&] { return robot.robotServiceSetRobotRecognitionParam(recognition); }},
        {"get recognition", [&] { return robot.robotServiceGetRobotRecognitionParam(1, recognition); }},
    };
    // EXPECT rather than ASSERT lets every call run, so one refused operation does not hide the
    // rest; the trace adds the entry's label to any failure message.
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        EXPECT_EQ(call.second(), 0);
    }
}

TEST_F(SimulatorPeripherals, EncoderAdvancesWhileTheConveyorRuns)
{
    // At 0.5 m/s and 10000 counts per metre the encoder should gain 0.5 × 10000 = 5000 counts each
    // second, about 1000 over the 200 ms wait below.
    ASSERT_EQ(robot.robotServiceSetConveyorVelc(0.5), 0);
    ASSERT_EQ(robot.robotServiceSetEncoderValPerMeter(10000u), 0);
    // The reset comes after the rate settings and before the first read, so that read must be
    // exactly 0.
    ASSERT_EQ(robot.robotServiceSetConveyorEncoderReset(), 0);
    int value = -1;
    ASSERT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 0);
    EXPECT_EQ(value, 0);

    ASSERT_EQ(robot.robotServiceSetConveyorStartup(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int running = 0;
    ASSERT_EQ(robot.robotServiceGetConveyorEncoderVal(running), 0);
    // The bound of 500 is half the roughly 1000 counts expected after 200 ms, which leaves room
    // for startup delay and timer jitter.
    EXPECT_GE(running, 500);  // 5000 counts per second
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int later = 0;
    ASSERT_EQ(robot.robotServiceGetConveyorEncoderVal(later), 0);
    // A strictly larger count 100 ms later shows the count keeps climbing rather than jumping once
    // at startup.
    EXPECT_GT(later, running);

    ASSERT_EQ(robot.robotServiceSetConveyorStop(), 0);
    int stopped = 0;
    // This read is taken right after the stop, and the read 100 ms later must equal it, so the
    // count freezes at once instead of coasting.
    ASSERT_EQ(robot.robotServiceGetConveyorEncoderVal(stopped), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int held = 0;
    ASSERT_EQ(robot.robotServiceGetConveyorEncoderVal(held), 0);
    EXPECT_EQ(held, stopped);

    // A reset after a run must also bring the count back to 0, not only a reset on a fresh
    // conveyor.
    ASSERT_EQ(robot.robotServiceSetConveyorEncoderReset(), 0);
    ASSERT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 0);
    EXPECT_EQ(value, 0);
}

TEST_F(SimulatorPeripherals, RecognitionBlockReadsBackByteForByte)
{
    zr::RobotRecongnitionParam written;
    // Zeroing matters because memcmp below compares every byte of the struct, including padding
    // and the data bytes past dataLen.
    std::memset(&written, 0, sizeof(written));
    written.type = 200;
    written.dataLen = 255;
    // The data runs from 255 down to 1, so a reversed, shifted or truncated copy would not compare
    // equal.
    for (int i = 0; i < 255; ++i) written.data[i] = static_cast<uint8_t>(255 - i);
    ASSERT_EQ(robot.robotServiceSetRobotRecognitionParam(written), 0);

    // A second block under another type must be stored beside the first, not over it.
    zr::RobotRecongnitionParam other;
    std::memset(&other, 0, sizeof(other));
    other.type = 3;
    other.dataLen = 2;
    other.data[0] = 128;
    other.data[1] = 7;
    ASSERT_EQ(robot.robotServiceSetRobotRecognitionParam(other), 0);

    zr::RobotRecongnitionParam read;
    // Reading type 200 after type 3 was written shows that lookup goes by type, not by the last
    // write.
    ASSERT_EQ(robot.robotServiceGetRobotRecognitionParam(200, read), 0);
    EXPECT_EQ(std::memcmp(&read, &written, sizeof(read)), 0);
    ASSERT_EQ(robot.robotServiceGetRobotRecognitionParam(3, read), 0);
    EXPECT_EQ(std::memcmp(&read, &other, sizeof(read)), 0);
}

TEST_F(SimulatorPeripherals, SeamTrackingReadsBackAsWritten)
{
    zr::SeamTracking written;
    std::memset(&written, 0, sizeof(written));
    written.trackEnable = true;
    double joints[6] = {0.1, -0.2, 1.2, 0.3, 1.5, 0.05};
    // The waypoints come from the library's forward kinematics, so position, orientation and joint
    // angles agree. The next point differs only in joint 0, which goes from 0.1 to 0.2.
    ASSERT_EQ(robot.robotServiceRobotFk(joints, 6, written.currentRoadPoint), 0);
    joints[0] = 0.2;
    ASSERT_EQ(robot.robotServiceRobotFk(joints, 6, written.nextRoadPoint), 0);
    written.timeInterval = 16;
    written.currentPosError[0] = 0.0012;
    written.currentPosError[2] = -0.0007;
    written.maxVel = 0.15;
    written.maxAcc = 0.9;
    written.paraChanged = true;
    ASSERT_EQ(robot.robotServiceSetSeamTrackingParameters(written), 0);

    zr::SeamTracking read;
    // The read struct is zeroed, so a field the get call leaves untouched reads as 0 or false and
    // fails its check. The EXPECT_EQ checks on doubles need each value back bit for bit.
    std::memset(&read, 0, sizeof(read));
    ASSERT_EQ(robot.robotServiceGetSeamTrackingParameters(read), 0);
    EXPECT_TRUE(read.trackEnable);
    EXPECT_TRUE(read.paraChanged);
    EXPECT_EQ(read.timeInterval, 16);
    EXPECT_EQ(read.currentPosError[0], 0.0012);
    EXPECT_EQ(read.currentPosError[2], -0.0007);
    EXPECT_EQ(read.maxVel, 0.15);
    EXPECT_EQ(read.maxAcc, 0.9);
    EXPECT_EQ(read.nextRoadPoint.cartPos.x, written.nextRoadPoint.cartPos.x);
    EXPECT_EQ(read.nextRoadPoint.orientation.z, written.nextRoadPoint.orientation.z);
    EXPECT_EQ(read.currentRoadPoint.jointpos[5], 0.05);
    EXPECT_EQ(read.nextRoadPoint.jointpos[0], 0.2);
}

}  // namespace
