// Board and tool IO through the library against the simulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../sim/sim_harness.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;

namespace {

// Unlike the other fixtures, this one creates the simulator in start(), not as a plain member, so
// each test can pass its own command-line options; the unique_ptr keeps the process alive for the
// test.
class SimulatorIo : public ::testing::Test {
protected:
    // With the default empty argument list the simulator starts with no pinned inputs.
    void start(const std::vector<std::string>& args = {})
    {
        sim_ = std::make_unique<simtest::SimProcess>(args);
        if (!sim_->ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
        // Login goes to the loopback address at the port the new process reports.
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", sim_->port(), "user", "123456"), 0);
    }
    void TearDown() override { robot.robotServiceLogout(); }

    std::unique_ptr<simtest::SimProcess> sim_;
    ServiceInterface robot;
};

}  // namespace

TEST_F(SimulatorIo, EveryUserDigitalOutputWrittenByNameReadsBackByName)
{
    start();
    std::vector<zr::RobotIoDesc> outputs;
    // The config list supplies the names used below, and the test relies on it holding exactly 16
    // user digital outputs.
    ASSERT_EQ(robot.robotServiceGetBoardIOConfig({zr::BoardUserDigitalOutput}, outputs), 0);
    ASSERT_EQ(outputs.size(), 16u);
    testing::internal::CaptureStdout();  // set-by-name prints a diagnostic
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string name = outputs[i].ioName;
        // Outputs 0, 3, 6, 9, 12 and 15 are driven low and the other ten high, so mixing up
        // neighbouring names would read back a wrong level.
        const double level = i % 3 == 0 ? 0.0 : 1.0;
        ASSERT_EQ(robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, name, level), 0) << name;
        double read = -1;
        ASSERT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserDigitalOutput, name, read), 0) << name;
        EXPECT_EQ(read, level) << name;
    }
    // Ends the capture; the captured text is thrown away.
    testing::internal::GetCapturedStdout();

    // The labelled status list agrees, point by point.
    std::vector<zr::RobotIoDesc> status;
    // The bulk status list must come back in the same order as the config list, so index i names
    // the same output in both.
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardUserDigitalOutput}, status), 0);
    ASSERT_EQ(status.size(), 16u);
    for (std::size_t i = 0; i < status.size(); ++i) {
        EXPECT_STREQ(status[i].ioName, outputs[i].ioName);
        EXPECT_EQ(status[i].ioValue, i % 3 == 0 ? 0.0 : 1.0) << status[i].ioName;
    }
}

TEST_F(SimulatorIo, AnalogOutputsHoldTheWrittenValueAndTheBoardListIsComplete)
{
    // Each --set-input pins an input before login: VI1 at 2.5 and U_DI_05 at 1, both read back by
    // name below.
    start({"--set-input", "VI1=2.5", "--set-input", "U_DI_05=1"});
    ASSERT_EQ(robot.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, 1, 3.3), 0);  // VO1
    ASSERT_EQ(robot.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, 3, 7.25), 0);  // CO1
    double value = 0;
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogOutput, 1, value), 0);
    // The values are compared as float, so a value stored in single precision still matches 3.3.
    EXPECT_FLOAT_EQ(static_cast<float>(value), 3.3f);
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogInput, "VI1", value), 0);
    EXPECT_EQ(value, 2.5);
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserDigitalInput, "U_DI_05", value), 0);
    EXPECT_EQ(value, 1.0);

    std::vector<zr::RobotIoDesc> all;
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardControllerDigitalInput, zr::BoardControllerDigitalOutput,
                                                  zr::BoardUserDigitalInput, zr::BoardUserDigitalOutput,
                                                  zr::BoardUserAnalogInput, zr::BoardUserAnalogOutput},
                                                 all),
              0);
    // The six groups together give 104 entries. A value of -1.0 is what the loop below treats as a
    // position with no answer.
    ASSERT_EQ(all.size(), 104u);
    for (const auto& d : all) EXPECT_NE(d.ioValue, -1.0) << d.ioName;  // every position answered
    // Entries 100 and 101 are CO0 and CO1, and CO1 holds the 7.25 written through index 3, which
    // ties the index writes to the named list.
    EXPECT_STREQ(all[100].ioName, "CO0");
    EXPECT_STREQ(all[101].ioName, "CO1");
    EXPECT_FLOAT_EQ(static_cast<float>(all[101].ioValue), 7.25f);
}

TEST_F(SimulatorIo, ToolDirectionChangeIsConfirmedByTheReadBack)
{
    // Tool pin 1 is pinned high as an input and tool analog input 1 at 1.5 before the test starts.
    start({"--set-input", "T_DI/O_01=1", "--set-input", "T_AI_01=1.5"});
    ASSERT_EQ(robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_0, zr::TOOL_IO_OUT), 0);
    std::vector<zr::RobotIoDesc> pins;
    // Reading all four pins back after switching pin 0 shows the direction change took effect and
    // pin 1 stayed an input.
    ASSERT_EQ(robot.robotServiceGetAllToolDigitalIOStatus(pins), 0);
    ASSERT_EQ(pins.size(), 4u);
    EXPECT_EQ(pins[0].ioType, zr::ToolDigitalOutput);
    EXPECT_EQ(pins[1].ioType, zr::ToolDigitalInput);

    ASSERT_EQ(robot.robotServiceSetToolDOStatus("T_DI/O_00", zr::IO_STATUS_ON), 0);
    double value = 0;
    ASSERT_EQ(robot.robotServiceGetToolIoStatus("T_DI/O_00", value), 0);
    EXPECT_EQ(value, 1.0);
    ASSERT_EQ(robot.robotServiceGetToolIoStatus("T_DI/O_01", value), 0);
    EXPECT_EQ(value, 1.0);  // the pinned input level
    // An input's level belongs to the tool: the controller refuses the write.
    EXPECT_EQ(robot.robotServiceSetToolDOStatus(zr::TOOL_DIGITAL_IO_1, zr::IO_STATUS_OFF), 10023);

    ASSERT_EQ(robot.robotServiceGetToolIoStatus("T_AI_01", value), 0);
    EXPECT_EQ(value, 1.5);
    std::vector<zr::RobotIoDesc> analog;
    ASSERT_EQ(robot.robotServiceGetAllToolAIStatus(analog), 0);
    EXPECT_EQ(analog.size(), 2u);
}

TEST_F(SimulatorIo, ToolSupplyIsConfirmedByTheReadBack)
{
    start();
    ASSERT_EQ(robot.robotServiceSetToolPowerVoltageType(zr::OUT_12V), 0);
    zr::ToolPowerType type = zr::OUT_0V;
    ASSERT_EQ(robot.robotServiceGetToolPowerVoltageType(type), 0);
    // type starts at OUT_0V, so only the get call can turn it into OUT_12V; the measured voltage
    // below must follow the type as well.
    EXPECT_EQ(type, zr::OUT_12V);
    double volts = 0;
    ASSERT_EQ(robot.robotServiceGetToolPowerVoltageStatus(volts), 0);
    EXPECT_EQ(volts, 12.0);

    // One call sets the supply and all four pin directions; pins 2 and 3 must read back as the
    // output and input passed here.
    ASSERT_EQ(robot.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_24V, zr::TOOL_IO_OUT, zr::TOOL_IO_IN,
                                                                 zr::TOOL_IO_OUT, zr::TOOL_IO_IN),
              0);
    ASSERT_EQ(robot.robotServiceGetToolPowerVoltageStatus(volts), 0);
    EXPECT_EQ(volts, 24.0);
    std::vector<zr::RobotIoDesc> pins;
    ASSERT_EQ(robot.robotServiceGetAllToolDigitalIOStatus(pins), 0);
    ASSERT_EQ(pins.size(), 4u);
    EXPECT_EQ(pins[2].ioType, zr::ToolDigitalOutput);
    EXPECT_EQ(pins[3].ioType, zr::ToolDigitalInput);
    // A code the controller does not know is refused.
    EXPECT_EQ(robot.robotServiceSetToolPowerVoltageType(static_cast<zr::ToolPowerType>(9)), 10023);
}

TEST_F(SimulatorIo, OnlineModesFollowTheControllerInputs)
{
    // CI00 is pinned to 1 before login.
    start({"--set-input", "CI00=1"});
    // Both flags start at the opposite of the expected answer, so passing checks show that the
    // calls wrote them.
    bool online = false, master = true;
    EXPECT_EQ(robot.robotServiceIsOnlineMode(online), 0);
    EXPECT_EQ(robot.robotServiceIsOnlineMasterMode(master), 0);
    EXPECT_TRUE(online);
    EXPECT_FALSE(master);
}
