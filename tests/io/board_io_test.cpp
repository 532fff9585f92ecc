// Interface board IO: the labelled status list read by position, the
// catalogue checks in front of every board request, the online modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "iotestsupport.h"
#include "logcapture.h"

using namespace iotest;
namespace zr = zarn_robot_namespace;

namespace {

class BoardIo : public IoFixture {
protected:
    // The four board lists: digital values = address % 2 (inputs) or
    // 1 - address % 2 (outputs), analog values = 0.5 * address (+10 for outputs).
    void answerLists(int inputs = 52, int outputs = 48, int analogInputs = 4, int analogOutputs = 4)
    {
        fake.respond(41, digitalList(inputs, [](int a) { return a % 2; }));
        fake.respond(42, digitalList(outputs, [](int a) { return 1 - a % 2; }));
        fake.respond(43, analogList(analogInputs, [](int a) { return 0.5 * a; }));
        fake.respond(44, analogList(analogOutputs, [](int a) { return 10 + 0.5 * a; }));
    }
};

}  // namespace

// Only the user digital inputs are asked for, yet all four board lists are fetched first (checked
// at 385), and each value is taken from the list position equal to the point's address.
TEST_F(BoardIo, StatusListTakesEachValueAtThePositionOfItsAddress)
{
    answerLists();
    std::vector<zr::RobotIoDesc> out;
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardUserDigitalInput}, out), 0);
    // 22 points: F1-F6 at 30-35, U_DI_00-07 at 36-43 and U_DI_10-17 at 44-51, giving 6 + 8 + 8.
    ASSERT_EQ(out.size(), 22u);
    EXPECT_STREQ(out[0].ioName, "F1");
    EXPECT_EQ(out[0].ioAddr, 30);
    // F1 sits at address 30, and the input rule gives 30 % 2 = 0.
    EXPECT_EQ(out[0].ioValue, 0.0);
    EXPECT_EQ(out[1].ioValue, 1.0);  // F2 at 31
    EXPECT_STREQ(out[21].ioName, "U_DI_17");
    // U_DI_17 sits at address 51, so the input rule gives 51 % 2 = 1.
    EXPECT_EQ(out[21].ioValue, 1.0);  // position 51
    for (const auto& d : out) EXPECT_EQ(d.ioType, zr::BoardUserDigitalInput);
    EXPECT_EQ(sentCommands(), std::vector<int>({41, 42, 43, 44}));

    // The output keeps the order asked: the four user analog outputs first, then the 28 controller
    // digital outputs (CO0x, CO1x, LO0x at 4 each, SO0x and SO1x at 8 each).
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardUserAnalogOutput, zr::BoardControllerDigitalOutput}, out),
              0);
    ASSERT_EQ(out.size(), 4u + 28);
    EXPECT_EQ(namesOf({out.begin(), out.begin() + 4}), std::vector<std::string>({"CO0", "CO1", "VO0", "VO1"}));
    EXPECT_EQ(out[0].ioAddr, 2);
    // CO0 on the user analog outputs is address 2, so the analog output rule gives 10 + 0.5 * 2 =
    // 11.
    EXPECT_EQ(out[0].ioValue, 11.0);
    // out[2] is VO0 at address 0, which gives 10 + 0.5 * 0.
    EXPECT_EQ(out[2].ioValue, 10.0);
    EXPECT_STREQ(out[4].ioName, "CO00");
    // CO00 is controller output address 16, so the digital output rule gives 1 - 16 % 2 = 1.
    EXPECT_EQ(out[4].ioValue, 1.0);  // output at 16
}

TEST_F(BoardIo, StatusListGivesMinusOneBeyondAShortControllerList)
{
    // An input list of 35 positions covers addresses 0-34 only. An analog input list of 2 covers
    // VI0 and VI1 only.
    answerLists(35, 48, 2, 4);
    std::vector<zr::RobotIoDesc> out;
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardUserDigitalInput, zr::BoardUserAnalogInput}, out), 0);
    // 22 user digital inputs plus 4 user analog inputs.
    ASSERT_EQ(out.size(), 26u);
    // 34 % 2 = 0.
    EXPECT_EQ(out[4].ioValue, 0.0);    // F5 at 34, the last position received
    EXPECT_EQ(out[5].ioValue, -1.0);   // F6 at 35
    EXPECT_EQ(out[21].ioValue, -1.0);  // U_DI_17
    // VI1 is address 1, so its value is 0.5 * 1.
    EXPECT_EQ(out[23].ioValue, 0.5);   // VI1
    EXPECT_EQ(out[24].ioValue, -1.0);  // VI2
    // Types 2 and 3 are read but contribute nothing.
    ASSERT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardControllerAnalogInput, zr::BoardControllerAnalogOutput}, out),
              0);
    // The 26 points of the previous call are gone, so the list is emptied before it is filled.
    EXPECT_TRUE(out.empty());
}

TEST_F(BoardIo, StatusListKeepsEarlierTypesWhenALaterTypeIsUnknown)
{
    answerLists();
    LogCapture log;
    std::vector<zr::RobotIoDesc> out;
    // 10002 is returned for the unknown tool type, but the list keeps the points of the type
    // before it.
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardControllerDigitalInput, zr::ToolAnalogInput}, out), 10002);
    // The 30 controller digital inputs: CI0x and CI1x at 4 each, LI0x at 6, and SI0x and SI1x at 8
    // each.
    EXPECT_EQ(out.size(), 30u);
    EXPECT_EQ(log.levelOf("sdk log: Call getBoardIOStatus RobotIoType not Exist."), 3);
}

TEST_F(BoardIo, StatusListStopsAtTheFirstFailedRead)
{
    answerLists();
    // A non-zero controller code on the analog input list. In the request table, code 4 maps to
    // 10024.
    fake.respond(43, analogAnswer(4, {}));
    // The list is sized 2 beforehand, so the check at 431 shows it is cleared on failure too.
    std::vector<zr::RobotIoDesc> out(2);
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus({zr::BoardUserDigitalInput}, out), 10024);
    EXPECT_TRUE(out.empty());
    // Command 44 is never sent because reading stops at the failed list.
    EXPECT_EQ(sentCommands(), std::vector<int>({41, 42, 43}));
    // Even an empty request reads the four lists first.
    fake.clearFrames();
    answerLists();
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus(std::vector<zr::RobotIoType>{}, out), 0);
    EXPECT_EQ(sentCommands(), std::vector<int>({41, 42, 43, 44}));
}

// A wrong point written is a physical fault: every mismatch is refused with
// its own line before anything is sent.
TEST_F(BoardIo, CatalogueMismatchesAreRefusedWithoutTraffic)
{
    // A sentinel: no refused read may write to it (checked at 494).
    double value = 5;
    const struct {
        const char* what;
        std::function<int()> call;
        const char* line;
    } cases[] = {
        {"read SI08", [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardControllerDigitalInput, "SI08", value); },
         "sdk log: Call getBoardIOStatus, type name mismatch."},
        {"read co0", [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogOutput, "co0", value); },
         "sdk log: Call getBoardIOStatus, type name mismatch."},
        {"read a name of another type",
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardUserDigitalOutput, "U_DI_00", value); },
         "sdk log: Call getBoardIOStatus, type name mismatch."},
        {"read tool type", [&] { return robot.robotServiceGetBoardIOStatus(zr::ToolDigitalInput, 0, value); },
         "sdk log:  Call getBoardIOStatus, type addr mismatch."},
        {"read type 2", [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardControllerAnalogInput, 0, value); },
         "sdk log:  Call getBoardIOStatus, type addr mismatch."},
        {"read address 29 of the outputs",
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardControllerDigitalOutput, 29, value); },
         "sdk log:  Call getBoardIOStatus, type addr mismatch."},
        {"write U_DO_08", [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, "U_DO_08", 1); },
         "sdk log: Call setBoardIOStatus, type addr mismatch."},
        {"write an input by name",
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalInput, "U_DI_00", 1); },
         "sdk log: Call setBoardIOStatus, type not exist."},
        {"write type 3 by name",
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardControllerAnalogOutput, "VO0", 1); },
         "sdk log: Call setBoardIOStatus, type addr mismatch."},
        {"write address 28", [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardControllerDigitalOutput, 28, 1); },
         "sdk log: Call setBoardIOStatusByaddr DO, type addr mismatch."},
        {"write user output 31", [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, 31, 1); },
         "sdk log: Call setBoardIOStatusByaddr DO, type addr mismatch."},
        {"write analog output 4", [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, 4, 1); },
         "sdk log: Call setBoardIOStatusByaddr AO,  type addr mismatch."},
        {"write type 3 by address",
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardControllerAnalogOutput, 0, 1); },
         "sdk log: Call setBoardIOStatusByaddr AO,  type addr mismatch."},
        {"write an input by address",
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardControllerDigitalInput, 0, 1); },
         "sdk log: Call setBoardIOStatusByaddr, type invalid."},
    };
    testing::internal::CaptureStdout();  // set-by-name writes its diagnostic there
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // Each call is refused with 10002, before any catalogue-checked request reaches the fake.
        EXPECT_EQ(c.call(), 10002);
        // The log strings differ in their spacing from case to case, so each expected line must be
        // matched exactly.
        EXPECT_EQ(log.levelOf(c.line), 3);
        // Exactly one line is logged per refusal.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // The captured text is discarded; capture only keeps it off the test output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(sentCommands().empty());
}

TEST_F(BoardIo, SetByNameWritesItsDiagnosticToStandardOutput)
{
    // Command 50 is the digital output write, answered with success.
    fake.respond(50, commonResult(0));
    testing::internal::CaptureStdout();
    // U_DO_05 is 32 + 5 = 37. A value of 0.75 is sent as 1, in line with the 0.51/0.5 rows of the
    // request table.
    EXPECT_EQ(robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, "U_DO_05", 0.75), 0);
    // No trailing newline is expected.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "robotServiceSetBoardIOStatus type : 5 name : U_DO_05 value : 0.75");
    EXPECT_EQ(sentDigital(sentPayload(50)), std::vector<DigitalPoint>({{37, 0, 1}}));
}

TEST_F(BoardIo, OnlineModesReadControllerInputsCI00AndCI01)
{
    // The reply echoes whichever address was asked and reports 1 only for address 16 (CI00).
    fake.respondWith(46, [](const Frame& f) {
        const unsigned addr = sentDigital(f.payload).at(0).addr;
        return Replies{{46, digitalAnswer(0, {{addr, 0, addr == 16 ? 1u : 0u}})}};
    });
    bool online = false, master = true;
    EXPECT_EQ(robot.robotServiceIsOnlineMode(online), 0);
    EXPECT_EQ(robot.robotServiceIsOnlineMasterMode(master), 0);
    // Online follows CI00 (value 1). Master follows CI01 at address 17 (value 0).
    EXPECT_TRUE(online);
    EXPECT_FALSE(master);
    std::vector<DigitalPoint> asked;
    for (const auto& f : fake.frames()) asked.push_back(sentDigital(f.payload).at(0));
    // Each mode sends one request naming a single point, with value 0.
    EXPECT_EQ(asked, std::vector<DigitalPoint>({{16, 0, 0}, {17, 0, 0}}));

    // Unknown: not online, but master.
    fake.respond(46, digitalAnswer(3, {}));
    // Controller code 3 with no point gives 10023 for both modes.
    EXPECT_EQ(robot.robotServiceIsOnlineMode(online), 10023);
    EXPECT_EQ(robot.robotServiceIsOnlineMasterMode(master), 10023);
    EXPECT_FALSE(online);
    EXPECT_TRUE(master);
}

TEST(BoardIoDisconnected, OnlineModesWhileDisconnected)
{
    // A bare facade with no login: both modes give 10004. The flags are preset opposite to the
    // expected values, so the checks at 537-538 prove they are written.
    ServiceInterface robot;
    bool online = true, master = false;
    EXPECT_EQ(robot.robotServiceIsOnlineMode(online), 10004);
    EXPECT_EQ(robot.robotServiceIsOnlineMasterMode(master), 10004);
    EXPECT_FALSE(online);
    EXPECT_TRUE(master);
}
