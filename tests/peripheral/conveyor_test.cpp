// Conveyor tracking against the scripted controller: what each operation
// sends, how the controller's answer maps, and the encoder read.
#include <gtest/gtest.h>

#include <vector>

#include "logcapture.h"
#include "peripheraltestsupport.h"
#include "robotcommon.pb.h"
#include "serviceinterface.h"

using namespace zarn_test;
namespace zr = zarn_robot_namespace;
namespace pm = zarn::robot::common;

namespace {

// Each test starts logged in against the scripted controller, with the login script and frames
// cleared, so frames() holds only what the test itself sent.
class ConveyorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scriptLogin(fake);
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
        fake.clearScript();
        fake.clearFrames();
    }

    FakeController fake;
    ServiceInterface robot;
};

zr::ToolInEndDesc sampleTool()
{
    return zr::ToolInEndDesc{{0.01, -0.02, 0.15}, {0.7071, 0, 0.7071, 0}};
}

// An operation that takes no arguments must send an empty payload.
std::function<void(const Bytes&)> expectEmpty()
{
    return [](const Bytes& r) { EXPECT_TRUE(r.empty()); };
}

// values is captured by copy, because the check runs after the vector passed in is gone.
std::function<void(const Bytes&)> expectInts(std::vector<int> values)
{
    return [values](const Bytes& r) { EXPECT_EQ(sentInts(r), values); };
}

std::function<void(const Bytes&)> expectDoubles(std::vector<double> values)
{
    return [values](const Bytes& r) { EXPECT_EQ(sentDoubles(r), values); };
}

// Compares the position and two orientation components, w and y, of the ToolKinematicsParam that
// was sent.
std::function<void(const Bytes&)> expectTool(const zr::ToolInEndDesc& tool)
{
    return [tool](const Bytes& r) {
        auto m = parseAs<pm::ToolKinematicsParam>(r);
        EXPECT_EQ(m.toolposition().x(), tool.toolInEndPosition.x);
        EXPECT_EQ(m.toolposition().y(), tool.toolInEndPosition.y);
        EXPECT_EQ(m.toolposition().z(), tool.toolInEndPosition.z);
        EXPECT_EQ(m.toolori().w(), tool.toolInEndOrientation.w);
        EXPECT_EQ(m.toolori().y(), tool.toolInEndOrientation.y);
    };
}

// Each row pairs a call with the check on the payload it sends, for commands 93 to 109. Command
// 104 is left out here because it is the encoder read tested below.
TEST_F(ConveyorTest, EveryOperationSendsItsRequestAndMapsTheControllerCode)
{
    const zr::ToolInEndDesc tool = sampleTool();
    const zr::ToolInEndDesc camera{{0.5, 0.25, 0.8}, {0, 1, 0, 0}};
    // 4000000000 exceeds INT_MAX, so as a 32-bit int it becomes 4000000000 - 4294967296 =
    // -294967296.
    const unsigned int countsPerMetre = 4000000000u;
    const zr::Pos objectAt{0.6, -0.1, 0.02};
    const zr::Ori objectOri{0.5, 0.5, 0.5, 0.5};

    // The lambdas capture by reference; the rows run before the locals they use go out of scope.
    const std::vector<SendRow> rows = {
        {"encoder reset", 93, [&] { return robot.robotServiceSetConveyorEncoderReset(); }, expectEmpty()},
        {"startup", 94, [&] { return robot.robotServiceSetConveyorStartup(); }, expectEmpty()},
        {"stop", 95, [&] { return robot.robotServiceSetConveyorStop(); }, expectEmpty()},
        {"direction", 96, [&] { return robot.robotServiceSetConveyorDir(-1); }, expectInts({-1})},
        {"camera calibration", 97, [&] { return robot.robotServiceSetRobotCameraCalib(camera); }, expectTool(camera)},
        {"velocity", 98, [&] { return robot.robotServiceSetConveyorVelc(0.35); }, expectDoubles({0.35})},
        // The unsigned count travels as its 32-bit pattern.
        {"counts per metre", 99, [&] { return robot.robotServiceSetEncoderValPerMeter(countsPerMetre); },
         expectInts({-294967296})},
        {"start window upstream", 100, [&] { return robot.robotServiceSetStartWindowUpstream(0.4); },
         expectDoubles({0.4})},
        {"start window downstream", 101, [&] { return robot.robotServiceSetStartWindowDownstream(-0.05); },
         expectDoubles({-0.05})},
        {"track downstream", 102, [&] { return robot.robotServiceSetConveyorTrackDownstream(1.25); },
         expectDoubles({1.25})},
        {"enable tracking", 103, [&] { return robot.robotServiceEnableConveyorTrack(); }, expectEmpty()},
        {"append object", 105,
         [&] { return robot.robotServiceAppendObject2ConveyorTrackQueue(objectAt, objectOri, 4000000001u); },
         [&](const Bytes& r) {
             auto m = parseAs<pm::ProtoConveyorTrackValuePoint>(r);
             EXPECT_EQ(m.position().x(), 0.6);
             EXPECT_EQ(m.position().y(), -0.1);
             EXPECT_EQ(m.position().z(), 0.02);
             EXPECT_EQ(m.ori().w(), 0.5);
             EXPECT_EQ(m.ori().z(), 0.5);
             // The unsigned timestamp 4000000001 travels as its 32-bit pattern: 4000000001 -
             // 4294967296 = -294967295.
             EXPECT_EQ(m.timestamp(), -294967295);
         }},
        {"tracking max velocity", 106, [&] { return robot.robotServiceSetRobotConveyorTrackMaxVelc(0.8); },
         expectDoubles({0.8})},
        {"tracking max acceleration", 107, [&] { return robot.robotServiceSetRobotConveyorTrackMaxAcc(2.5); },
         expectDoubles({2.5})},
        {"system delay", 108, [&] { return robot.robotServiceSetRobotConveyorSystemDelay(0.012); },
         expectDoubles({0.012})},
        {"robot tool", 109, [&] { return robot.robotServiceSetRobotTool(tool); }, expectTool(tool)},
    };
    runSendRows(fake, rows);
}

TEST_F(ConveyorTest, EncoderReadTakesTheFirstValue)
{
    // Two values are answered, and only the first lands in value.
    fake.respond(104, intListAnswer({123456, 7}));
    int value = -1;
    EXPECT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 0);
    EXPECT_EQ(value, 123456);
    auto request = fake.waitForCommand(104, std::chrono::seconds(1));
    // The encoder read sends its request with no payload.
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->payload.empty());

    // A controller code of 4 in the answer makes the call return 10024.
    fake.respond(104, intListAnswer({-5}, 4));
    EXPECT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 10024);
}

TEST_F(ConveyorTest, EncoderReadWithoutAValueLeavesTheCallersValue)
{
    // An empty list still counts as success: the call returns 0 and value keeps 77.
    fake.respond(104, intListAnswer({}));
    int value = 77;
    EXPECT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 0);
    EXPECT_EQ(value, 77);

    // With code 7 the call returns 10023, and value is untouched there too.
    fake.respond(104, intListAnswer({}, 7));
    EXPECT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 10023);
    EXPECT_EQ(value, 77);
}

TEST_F(ConveyorTest, UnreadableEncoderAnswerIsAResolveFailure)
{
    LogCapture log;
    fake.respond(104, unreadable());
    int value = 77;
    EXPECT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 10010);
    EXPECT_EQ(value, 77);
    // The failure is logged at level 3 under exactly this text.
    EXPECT_EQ(log.levelOf("sdk log: Resolve getConveyorEncoderVal response failed."), 3);

    // A plain common result is not the encoder's message either.
    fake.respond(104, commonResult(0));
    EXPECT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 10010);
    EXPECT_EQ(value, 77);
}

// After logout each call returns 10004 without sending anything, and the encoder read leaves value
// as it was.
TEST_F(ConveyorTest, NothingIsSentWhileDisconnected)
{
    robot.robotServiceLogout();
    int value = 5;
    EXPECT_EQ(robot.robotServiceSetConveyorStartup(), 10004);
    EXPECT_EQ(robot.robotServiceSetConveyorVelc(0.1), 10004);
    EXPECT_EQ(robot.robotServiceGetConveyorEncoderVal(value), 10004);
    EXPECT_EQ(value, 5);
    // Not a single frame reached the controller.
    EXPECT_TRUE(fake.frames().empty());
}

}  // namespace
