// Tool flange IO: labelled tool lists, points by name, and the three
// configuration setters that read the configuration back until it holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "iotestsupport.h"
#include "logcapture.h"

using namespace iotest;
namespace zr = zarn_robot_namespace;

namespace {

// Adds a read-back script that changes after a set number of reads, and a timer for the pauses
// between read-backs.
class ToolIo : public IoFixture {
protected:
    // Answers 57 with `before` for the first `late` reads and `after` from then on.
    void pinsChangeAfter(int late, Bytes before, Bytes after)
    {
        // The counter lives in a shared_ptr so the copy of the lambda held by the fake keeps it
        // alive. With late = 1 the first read counts to 1, and 1 > 1 fails, so it gets `before`;
        // every later read gets `after`. With late = 0 every read gets `after`.
        auto reads = std::make_shared<std::atomic<int>>(0);
        fake.respondWith(57, [=](const Frame&) { return Replies{{57, ++*reads > late ? after : before}}; });
    }

    std::chrono::milliseconds timed(const std::function<void()>& call)
    {
        // A steady clock is used so changes to the wall clock cannot distort the measured pauses.
        const auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }
};

// Four pins, each with direction 0 and level 0.
const Bytes kAllInputs = toolPins({{0, 0}, {0, 0}, {0, 0}, {0, 0}});

std::string attemptLine(const char* text, int attempt)
{
    // For example, attemptLine(kDirectionMismatch, 2) ends in "number times:2".
    return std::string(text) + std::to_string(attempt);
}

const char* const kDirectionMismatch =
    "sdk log: Real-time tool digital io type does not match expectations, number times:";
const char* const kVoltageMismatch = "sdk log: Real-time tool voltage type does not match expectations, number times:";

}  // namespace

TEST_F(ToolIo, DigitalListLabelsDirectionsInTheControllersOrder)
{
    // Four points are answered but only three entries are expected, named from addresses 2, 0 and
    // 1 in the answer's order. The vector, sized 9 beforehand, must be replaced rather than
    // appended to.
    fake.respond(57, digitalAnswer(0, {{2, 1, 1}, {7, 0, 1}, {0, 0, 0}, {1, 5, 0}}));
    std::vector<zr::RobotIoDesc> out(9);
    ASSERT_EQ(robot.robotServiceGetAllToolDigitalIOStatus(out), 0);
    ASSERT_EQ(namesOf(out), std::vector<std::string>({"T_DI/O_02", "T_DI/O_00", "T_DI/O_01"}));
    EXPECT_EQ(out[0].ioType, zr::ToolDigitalOutput);
    EXPECT_EQ(out[0].ioAddr, 2);
    EXPECT_EQ(out[0].ioValue, 1.0);
    EXPECT_EQ(out[1].ioType, zr::ToolDigitalInput);
    EXPECT_EQ(out[2].ioType, zr::ToolDigitalOutput);  // any non-zero type byte is an output
    EXPECT_STREQ(out[2].ioId, "T_DI/O_01");

    // A non-zero code of 4 in the answer is expected to come back as 10024, with the output vector
    // emptied.
    fake.respond(57, digitalAnswer(4, {{0, 0, 1}}));
    EXPECT_EQ(robot.robotServiceGetAllToolDigitalIOStatus(out), 10024);
    EXPECT_TRUE(out.empty());
}

TEST_F(ToolIo, AnalogListNamesOnlyThePositionsReturned)
{
    // Analog names follow the position in the answer, so the first entry is T_AI_00 even though
    // its address is 5.
    fake.respond(58, analogAnswer(0, {{5, 3.5f}}));
    std::vector<zr::RobotIoDesc> out;
    ASSERT_EQ(robot.robotServiceGetAllToolAIStatus(out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0].ioName, "T_AI_00");
    EXPECT_EQ(out[0].ioType, zr::ToolAnalogInput);
    EXPECT_EQ(out[0].ioAddr, 5);  // the address the controller gave
    EXPECT_EQ(out[0].ioValue, 3.5);
}

TEST_F(ToolIo, NamesOutsideTheToolCatalogueAreRefusedWithoutTraffic)
{
    // Starts at 3 so the final check shows that no refused read wrote to it.
    double value = 3;
    const struct {
        std::function<int()> call;
        const char* line;
    } cases[] = {
        {[&] { return robot.robotServiceGetToolIoStatus("T_POWER", value); },
         "sdk log: Call getToolIoStatus name error."},
        {[&] { return robot.robotServiceGetToolIoStatus("t_ai_00", value); },
         "sdk log: Call getToolIoStatus name error."},
        {[&] { return robot.robotServiceGetToolIoStatus("U_DO_00", value); },
         "sdk log: Call getToolIoStatus name error."},
        {[&] { return robot.robotServiceSetToolDOStatus("T_DI/O_04", zr::IO_STATUS_ON); },
         "sdk log: setToolDOStatus name not exist."},
        {[&] { return robot.robotServiceSetToolDOStatus("T_AI_00", zr::IO_STATUS_ON); },
         "sdk log: setToolDOStatus name not exist."},
        {[&] {
             return robot.robotServiceSetToolDigitalIOType(static_cast<zr::ToolDigitalIOAddr>(4), zr::TOOL_IO_OUT);
         },
         "sdk log: setToolDigitalIOType addr error."},
        {[&] {
             return robot.robotServiceSetToolDigitalIOType(static_cast<zr::ToolDigitalIOAddr>(-1), zr::TOOL_IO_OUT);
         },
         "sdk log: setToolDigitalIOType addr error."},
    };
    // Each case gets its own LogCapture, so levelOf sees only that case's line; every refusal must
    // return 10002 and log at level 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        EXPECT_EQ(c.call(), 10002);
        EXPECT_EQ(log.levelOf(c.line), 3);
    }
    EXPECT_EQ(value, 3);
    // No frames were recorded, so every refusal happened before any request was sent.
    EXPECT_TRUE(sentCommands().empty());
}

TEST_F(ToolIo, DirectionNeverAppliedFailsAfterThreeReadBacks)
{
    fake.respond(55, commonResult(0));
    // The read-back always shows all pins as inputs, so pin 1 never reads as an output and every
    // attempt mismatches.
    fake.respond(57, kAllInputs);
    LogCapture log;
    int result = -1;
    const auto elapsed =
        timed([&] { result = robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_1, zr::TOOL_IO_OUT); });
    EXPECT_EQ(result, 10001);
    EXPECT_EQ(countSent(57), 3);
    // Three 150 ms pauses make 450 ms; the bound of 440 leaves a little margin for timer
    // granularity.
    EXPECT_GE(elapsed.count(), 440);  // three pauses of 150 ms
    EXPECT_LT(elapsed.count(), 20000);
    for (int attempt = 1; attempt <= 3; ++attempt) EXPECT_EQ(log.levelOf(attemptLine(kDirectionMismatch, attempt)), 2);
    // The single-pin setter logs only the pin it set: current state io1-0 against target io1-1,
    // once per attempt.
    EXPECT_EQ(log.count("sdk log: Current state: io1-0"), 3);
    EXPECT_EQ(log.count("sdk log: target  state: io1-1"), 3);
    EXPECT_EQ(log.levelOf("sdk log: target  state: io1-1"), 2);
}

TEST_F(ToolIo, DirectionAppliedLateIsConfirmedByALaterReadBack)
{
    fake.respond(55, commonResult(0));
    // The first read shows pin 3 as an input and the second as an output, so the setter succeeds
    // on its second read-back after one mismatch line.
    pinsChangeAfter(1, kAllInputs, toolPins({{0, 0}, {0, 0}, {0, 0}, {1, 0}}));
    LogCapture log;
    EXPECT_EQ(robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_3, zr::TOOL_IO_OUT), 0);
    EXPECT_EQ(countSent(57), 2);
    EXPECT_TRUE(log.contains(attemptLine(kDirectionMismatch, 1)));
    EXPECT_FALSE(log.contains(attemptLine(kDirectionMismatch, 2)));

    // A failed read is retried; a list of fewer than four pins never confirms.
    fake.clearFrames();
    // The first read fails with code 3 and no points. The second shows pin 3 as an input, which
    // matches TOOL_IO_IN, so the call succeeds.
    pinsChangeAfter(1, digitalAnswer(3, {}), toolPins({{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_3, zr::TOOL_IO_IN), 0);
    EXPECT_EQ(log.levelOf("sdk log: get tool digital io type failed, number times:1"), 2);
    fake.respond(57, toolPins({{0, 0}, {0, 0}, {0, 0}}));
    // Pin 0 reads as an input and matches, but with only three pins in the list every attempt
    // fails and the result is 10001.
    EXPECT_EQ(robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_0, zr::TOOL_IO_IN), 10001);
}

// A pin list that cannot be read is logged as a failed read and then as a
// mismatch, by both setters that read the list back.
TEST_F(ToolIo, AFailedPinReadIsAlsoAMismatch)
{
    fake.respond(54, commonResult(0));
    fake.respond(55, commonResult(0));
    // The supply read answers value 1, which the OUT_12V setter treats as matching, so only the
    // pin read decides its result.
    fake.respond(52, digitalAnswer(0, {{0, 0, 1}}));
    const std::function<int()> setters[] = {
        [this] { return robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_2, zr::TOOL_IO_IN); },
        [this] {
            return robot.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_12V, zr::TOOL_IO_IN, zr::TOOL_IO_IN,
                                                                      zr::TOOL_IO_IN, zr::TOOL_IO_IN);
        },
    };
    for (const auto& set : setters) {
        // The script is reset for each setter, so each one sees a failed read followed by all
        // inputs, which match the TOOL_IO_IN targets.
        pinsChangeAfter(1, digitalAnswer(3, {}), kAllInputs);
        LogCapture log;
        EXPECT_EQ(set(), 0);
        std::vector<std::string> texts;
        for (const auto& line : log.lines()) texts.push_back(line.second);
        const std::vector<std::string> expected = {"sdk log: get tool digital io type failed, number times:1",
                                                   attemptLine(kDirectionMismatch, 1)};
        // Exactly these two lines are expected, in this order.
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(log.levelOf(attemptLine(kDirectionMismatch, 1)), 2);
    }
}

TEST_F(ToolIo, ARefusedConfigurationIsReturnedWithoutReadBack)
{
    // The setting commands are refused: 53 with code 7, which the test expects to map to 10023,
    // and 54 and 55 with code 4, which map to 10024.
    fake.respond(53, commonResult(7));
    fake.respond(54, commonResult(4));
    fake.respond(55, commonResult(4));
    LogCapture log;
    EXPECT_EQ(robot.robotServiceSetToolPowerVoltageType(zr::OUT_12V), 10023);
    EXPECT_EQ(robot.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_12V, zr::TOOL_IO_IN, zr::TOOL_IO_IN,
                                                                 zr::TOOL_IO_IN, zr::TOOL_IO_IN),
              10024);
    EXPECT_EQ(robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_0, zr::TOOL_IO_OUT), 10024);
    EXPECT_EQ(log.levelOf("sdk log: Setting tool voltage type failed. ret = 10023"), 3);
    EXPECT_EQ(log.levelOf("sdk log: Setting tool voltage type and digital io type failed. ret = 10024"), 3);
    EXPECT_EQ(log.levelOf("sdk log: Setting tool digital io type failed. ret = 10024"), 3);
    // Only the three setting requests go out, with no read-back query 52 or 57 after a refusal.
    EXPECT_EQ(sentCommands(), std::vector<int>({53, 54, 55}));
}

TEST_F(ToolIo, VoltageTypeReadBackLogsEachAttempt)
{
    fake.respond(53, commonResult(0));
    auto reads = std::make_shared<std::atomic<int>>(0);
    fake.respondWith(52, [reads](const Frame&) {
        // Reads 1 and 2 return value 1, not the 2 that OUT_24V is sent as, and read 3 returns an
        // empty list, which is logged as a failed read rather than a mismatch.
        return Replies{{52, ++*reads < 3 ? digitalAnswer(0, {{0, 0, 1}}) : digitalAnswer(0, {})}};
    });
    LogCapture log;
    EXPECT_EQ(robot.robotServiceSetToolPowerVoltageType(zr::OUT_24V), 10001);
    EXPECT_EQ(log.levelOf(attemptLine(kVoltageMismatch, 1)), 2);
    EXPECT_EQ(log.levelOf(attemptLine(kVoltageMismatch, 2)), 2);
    EXPECT_EQ(log.levelOf("sdk log: get tool voltage type failed, number times:3"), 2);
    // OUT_24V goes out as a single point with address 0, type 0 and value 2.
    EXPECT_EQ(sentDigital(sentPayload(53)), std::vector<DigitalPoint>({{0, 0, 2}}));
}

TEST_F(ToolIo, PowerAndDirectionsReadBackChecksTheCodeThenAllFourPins)
{
    fake.respond(54, commonResult(0));
    // The supply read matches on every attempt, so each of the three attempts goes on to read the
    // pins, and pins 1 and 2 never read as outputs.
    fake.respond(52, digitalAnswer(0, {{0, 0, 1}}));
    fake.respond(57, kAllInputs);
    LogCapture log;
    EXPECT_EQ(robot.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_12V, zr::TOOL_IO_IN, zr::TOOL_IO_OUT,
                                                                 zr::TOOL_IO_OUT, zr::TOOL_IO_IN),
              10001);
    EXPECT_EQ(countSent(52), 3);
    EXPECT_EQ(countSent(57), 3);
    // This setter logs all four pins in both its current-state and target-state lines.
    EXPECT_EQ(log.count("sdk log: Current state: io0-0  io1-0  io2-0  io3-0"), 3);
    EXPECT_EQ(log.count("sdk log: target  state: io0-0  io1-1  io2-1  io3-0"), 3);
    EXPECT_EQ(log.levelOf(attemptLine(kDirectionMismatch, 3)), 2);

    // A supply code that does not match yet is not followed by the pin read.
    fake.clearFrames();
    pinsChangeAfter(0, kAllInputs, kAllInputs);
    auto reads = std::make_shared<std::atomic<int>>(0);
    fake.respondWith(52, [reads](const Frame&) {
        // The first supply read gives 0 and later ones give 2, the value for OUT_24V. That
        // produces one supply mismatch with no pin read, then a match followed by a single pin
        // read, which shows all inputs and so matches.
        return Replies{{52, digitalAnswer(0, {{0, 0, ++*reads < 2 ? 0u : 2u}})}};
    });
    EXPECT_EQ(robot.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_24V, zr::TOOL_IO_IN, zr::TOOL_IO_IN,
                                                                 zr::TOOL_IO_IN, zr::TOOL_IO_IN),
              0);
    EXPECT_EQ(sentCommands(), std::vector<int>({54, 52, 52, 57}));
    EXPECT_EQ(log.levelOf(attemptLine(kVoltageMismatch, 1)), 2);
}
