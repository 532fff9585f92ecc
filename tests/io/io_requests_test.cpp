// Every IO operation that talks to the controller: what it sends, how it maps
// the controller's code, what an unreadable answer gives, what the caller gets.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "communication/robotcontrolservices.h"
#include "io/robotiorequests.h"
#include "iotestsupport.h"
#include "logcapture.h"

using namespace iotest;
namespace zr = zarn_robot_namespace;

namespace {

class IoRequests : public IoFixture {};

// One facade operation: the command it must send, the reply for a given controller code, the call,
// and checks on the sent payload and on the outputs after a success.
struct Row {
    std::string name;
    int command;
    std::function<Bytes(int code)> answer;
    std::function<int()> call;
    std::function<void(const Bytes& request)> checkRequest;
    std::function<void()> checkOutputs;  // after a success answer
    // Reading rows: the line and code of an answer that does not parse.
    const char* readFailLine = nullptr;
    // Commands a setter reads back with after its request succeeded.
    std::vector<std::pair<int, Bytes>> followUps = {};
};

// Compares every point decoded from the request payload, in order.
void expectDigital(const Bytes& r, std::vector<DigitalPoint> points)
{
    EXPECT_EQ(sentDigital(r), points);
}

void expectAnalog(const Bytes& r, unsigned addr, float value)
{
    const auto points = sentAnalog(r);
    // A fatal assertion here returns from this helper only, so the caller's remaining checks still
    // run.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].addr, addr);
    EXPECT_FLOAT_EQ(points[0].value, value);
}

// The line logged when a single digital point, tool power type or tool voltage answer does not
// parse.
const char* const kDiagnosisFail = "sdk log: Resolve DiagnosisIO response failed.";
// The line logged when a single analog point answer does not parse.
const char* const kAnalogFail = "sdk log: Resolve AnalogIO response failed.";

}  // namespace

TEST_F(IoRequests, EveryOperationSendsItsRequestAndMapsTheControllerCode)
{
    // A sentinel that successful reads overwrite. checkOutputs compares against the value sent in
    // the reply.
    double value = -7;
    zr::ToolPowerType power = zr::OUT_0V;
    std::vector<zr::RobotIoDesc> descs;
    const auto common = [](int code) { return commonResult(code); };
    const auto noPayload = [](const Bytes& r) { EXPECT_TRUE(r.empty()); };
    // A four-pin tool answer, served as the read-back after the direction setters.
    const auto pins = toolPins({{0, 1}, {1, 0}, {1, 1}, {0, 0}});

    // Reads send the addressed point with value 0. The addresses follow the catalogue: U_DI_03 =
    // 36 + 3 = 39, U_DO_17 = 40 + 7 = 47, LO03 = 24 + 3 = 27, VO1 = 1. A digital set sends 1 only
    // above 0.5, so 0.51 becomes 1 and 0.5 becomes 0.
    std::vector<Row> rows = {
        {"digital input by name", 46, [](int c) { return digitalAnswer(c, {{39, 0, 1}}); },
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardUserDigitalInput, "U_DI_03", value); },
         [](const Bytes& r) { expectDigital(r, {{39, 0, 0}}); }, [&] { EXPECT_EQ(value, 1.0); }, kDiagnosisFail},
        {"controller input by address", 46, [](int c) { return digitalAnswer(c, {{16, 0, 0}}); },
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardControllerDigitalInput, 16, value); },
         [](const Bytes& r) { expectDigital(r, {{16, 0, 0}}); }, [&] { EXPECT_EQ(value, 0.0); }, kDiagnosisFail},
        {"digital output by address", 47, [](int c) { return digitalAnswer(c, {{17, 0, 1}}); },
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardControllerDigitalOutput, 17, value); },
         [](const Bytes& r) { expectDigital(r, {{17, 0, 0}}); }, [&] { EXPECT_EQ(value, 1.0); }, kDiagnosisFail},
        {"user output by name", 47, [](int c) { return digitalAnswer(c, {{47, 0, 1}}); },
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardUserDigitalOutput, "U_DO_17", value); },
         [](const Bytes& r) { expectDigital(r, {{47, 0, 0}}); }, [&] { EXPECT_EQ(value, 1.0); }, kDiagnosisFail},
        {"analog input by name", 48, [](int c) { return analogAnswer(c, {{2, 3.25f}}); },
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogInput, "VI2", value); },
         [](const Bytes& r) { expectAnalog(r, 2, 0); }, [&] { EXPECT_EQ(value, 3.25); }, kAnalogFail},
        {"analog output by address", 49, [](int c) { return analogAnswer(c, {{3, 7.5f}}); },
         [&] { return robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogOutput, 3, value); },
         [](const Bytes& r) { expectAnalog(r, 3, 0); }, [&] { EXPECT_EQ(value, 7.5); }, kAnalogFail},
        {"set digital output by address, 0.51", 50, common,
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, 32, 0.51); },
         [](const Bytes& r) { expectDigital(r, {{32, 0, 1}}); }, [] {}},
        {"set digital output by address, 0.5", 50, common,
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserDigitalOutput, 32, 0.5); },
         [](const Bytes& r) { expectDigital(r, {{32, 0, 0}}); }, [] {}},
        {"set controller output by name", 50, common,
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardControllerDigitalOutput, "LO03", 1); },
         [](const Bytes& r) { expectDigital(r, {{27, 0, 1}}); }, [] {}},
        {"set analog output by name", 51, common,
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, "VO1", 4.2); },
         [](const Bytes& r) { expectAnalog(r, 1, 4.2f); }, [] {}},
        {"set analog output by address", 51, common,
         [&] { return robot.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, 2, -1.5); },
         [](const Bytes& r) { expectAnalog(r, 2, -1.5f); }, [] {}},
        {"tool output by address", 59, common,
         [&] { return robot.robotServiceSetToolDOStatus(zr::TOOL_DIGITAL_IO_2, zr::IO_STATUS_ON); },
         [](const Bytes& r) { expectDigital(r, {{2, 0, 1}}); }, [] {}},
        {"tool output by name", 59, common,
         [&] { return robot.robotServiceSetToolDOStatus("T_DI/O_03", zr::IO_STATUS_OFF); },
         [](const Bytes& r) { expectDigital(r, {{3, 0, 0}}); }, [] {}},
        {"tool power type", 52, [](int c) { return digitalAnswer(c, {{0, 0, 2}}); },
         [&] { return robot.robotServiceGetToolPowerVoltageType(power); },
         [](const Bytes& r) { expectDigital(r, {{0, 0, 0}}); }, [&] { EXPECT_EQ(power, zr::OUT_24V); },
         kDiagnosisFail},
        {"tool voltage", 56, [](int c) { return digitalAnswer(c, {{0, 0, 24}}); },
         [&] { return robot.robotServiceGetToolPowerVoltageStatus(value); },
         [](const Bytes& r) { expectDigital(r, {{0, 0, 0}}); }, [&] { EXPECT_EQ(value, 24.0); }, kDiagnosisFail},
        {"tool digital list", 57, [&](int c) { return toolPins({{0, 1}, {1, 0}, {1, 1}, {0, 0}}, c); },
         [&] { return robot.robotServiceGetAllToolDigitalIOStatus(descs); }, noPayload,
         [&] {
             // The pairs given to toolPins make pin 1 report ToolDigitalOutput and give pin 3 the
             // value 0.
             ASSERT_EQ(descs.size(), 4u);
             EXPECT_EQ(descs[1].ioType, zr::ToolDigitalOutput);
             EXPECT_EQ(descs[3].ioValue, 0.0);
         },
         "sdk log: Resolve ToolAllDigitalIOStatus response failed."},
        {"tool analog list", 58, [](int c) { return analogAnswer(c, {{0, 1.5f}, {1, 2.5f}}); },
         [&] { return robot.robotServiceGetAllToolAIStatus(descs); }, noPayload,
         [&] { EXPECT_EQ(namesOf(descs), std::vector<std::string>({"T_AI_00", "T_AI_01"})); },
         "sdk log: Resolve ToolAllAIStatus response failed."},
        {"tool digital point by name", 57, [&](int c) { return toolPins({{0, 1}, {1, 0}, {1, 1}, {0, 0}}, c); },
         [&] { return robot.robotServiceGetToolIoStatus("T_DI/O_02", value); }, noPayload,
         [&] { EXPECT_EQ(value, 1.0); }, "sdk log: Resolve ToolAllDigitalIOStatus response failed."},
        {"tool analog point by name", 58, [](int c) { return analogAnswer(c, {{0, 1.5f}, {1, 2.5f}}); },
         [&] { return robot.robotServiceGetToolIoStatus("T_AI_01", value); }, noPayload,
         [&] { EXPECT_EQ(value, 2.5); }, "sdk log: Resolve ToolAllAIStatus response failed."},
        {"set tool power type", 53, common, [&] { return robot.robotServiceSetToolPowerVoltageType(zr::OUT_12V); },
         [](const Bytes& r) { expectDigital(r, {{0, 0, 1}}); }, [] {}, nullptr,
         {{52, digitalAnswer(0, {{0, 0, 1}})}}},
        {"set tool direction", 55, common,
         [&] { return robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_1, zr::TOOL_IO_OUT); },
         [](const Bytes& r) { expectDigital(r, {{1, 0, 1}}); }, [] {}, nullptr, {{57, pins}}},
        {"set tool power and directions", 54, common,
         [&] {
             // The request carries the power type first ({0, 2, 2} for OUT_24V), then pins 0-3 in
             // order, each with its direction: 0 for in, 1 for out.
             return robot.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_24V, zr::TOOL_IO_IN, zr::TOOL_IO_OUT,
                                                                        zr::TOOL_IO_OUT, zr::TOOL_IO_IN);
         },
         [](const Bytes& r) { expectDigital(r, {{0, 2, 2}, {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 0, 0}}); }, [] {},
         nullptr, {{52, digitalAnswer(0, {{0, 0, 2}})}, {57, pins}}},
    };

    struct Outcome {
        int controllerCode;  // -1: an answer that does not parse
        int expected;
    };
    // Controller code 0 passes as 0, 4 becomes 10024, 7 becomes 10023, and an answer that cannot
    // be parsed becomes 10005.
    const Outcome outcomes[] = {{0, 0}, {4, 10024}, {7, 10023}, {-1, 10005}};
    for (const auto& row : rows) {
        for (const auto& outcome : outcomes) {
            const bool unreadable = outcome.controllerCode < 0;
            if (unreadable && row.readFailLine == nullptr) continue;  // a plain result is not read back
            SCOPED_TRACE(row.name + ", controller code " + std::to_string(outcome.controllerCode));
            // Script and recorded frames are reset for each row/outcome pair, so each count and
            // payload covers one call only.
            fake.clearScript();
            fake.clearFrames();
            // Bytes that do not parse as the expected answer.
            fake.respond(row.command, unreadable ? hex("ff ff ff") : row.answer(outcome.controllerCode));
            // Setters read back after success, so those commands must be answered too.
            for (const auto& followUp : row.followUps) fake.respond(followUp.first, followUp.second);
            LogCapture log;

            EXPECT_EQ(row.call(), outcome.expected);
            // Exactly one request for the row's command, whatever the outcome, so a failure causes
            // no retry.
            EXPECT_EQ(countSent(row.command), 1);
            row.checkRequest(sentPayload(row.command));
            // Outputs are only defined after success. Other outcomes are covered at 864.
            if (outcome.controllerCode == 0) row.checkOutputs();
            if (unreadable) {
                EXPECT_EQ(log.levelOf(row.readFailLine), 3);
            }
        }
    }
}

TEST_F(IoRequests, AFailedPointReadLeavesTheValueAsItWas)
{
    // Both answers carry a point, yet the non-zero codes 4 and 7 must keep it from being written.
    fake.respond(46, digitalAnswer(4, {{16, 0, 1}}));
    fake.respond(48, analogAnswer(7, {{0, 9.5f}}));
    double value = 42;
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardControllerDigitalInput, "CI00", value), 10024);
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogInput, 0, value), 10023);
    EXPECT_EQ(value, 42);
}

// A success answer that carries no point would otherwise report success with
// a value never read.
TEST_F(IoRequests, ASuccessAnswerWithoutThePointIsUnreadable)
{
    // Success codes with no points in the answer.
    for (int command : {46, 47, 52, 56}) fake.respond(command, digitalAnswer(0, {}));
    for (int command : {48, 49}) fake.respond(command, analogAnswer(0, {}));
    // Only T_AI_00 is present, so the read of T_AI_01 at 890 finds its point missing.
    fake.respond(58, analogAnswer(0, {{0, 1.0f}}));
    LogCapture log;
    double value = 42;
    zr::ToolPowerType power = zr::OUT_12V;
    // Each missing point gives 10010 and leaves the output at its old value.
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserDigitalInput, "F1", value), 10010);
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserDigitalOutput, "U_DO_00", value), 10010);
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogInput, "VI0", value), 10010);
    EXPECT_EQ(robot.robotServiceGetBoardIOStatus(zr::BoardUserAnalogOutput, "VO0", value), 10010);
    EXPECT_EQ(robot.robotServiceGetToolPowerVoltageStatus(value), 10010);
    EXPECT_EQ(robot.robotServiceGetToolPowerVoltageType(power), 10010);
    EXPECT_EQ(robot.robotServiceGetToolIoStatus("T_AI_01", value), 10010);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(power, zr::OUT_12V);
    // Four digital reads (46, 47, 56, 52) log the diagnosis line. The two analog reads (48, 49)
    // log the analog line.
    EXPECT_EQ(log.count(kDiagnosisFail), 4);
    EXPECT_EQ(log.count(kAnalogFail), 2);
    EXPECT_EQ(log.levelOf("sdk log: Call getToolIoStatus point missing from the answer."), 3);
}

// A byte field that does not fit would reach the controller as another
// address or supply code.
TEST_F(IoRequests, FieldsThatDoNotFitTheirByteAreRefusedWithoutTraffic)
{
    LogCapture log;
    // Each refused call involves a value outside 0-255: 256, -1, 257, 258, -1 and 300 cast into
    // enums.
    EXPECT_EQ(robot.robotServiceSetToolDOStatus(static_cast<zr::ToolDigitalIOAddr>(256), zr::IO_STATUS_ON), 10002);
    EXPECT_EQ(robot.robotServiceSetToolDOStatus(static_cast<zr::ToolDigitalIOAddr>(-1), zr::IO_STATUS_ON), 10002);
    EXPECT_EQ(robot.robotServiceSetToolDOStatus(zr::TOOL_DIGITAL_IO_0, static_cast<zr::IO_STATUS>(257)), 10002);
    EXPECT_EQ(robot.robotServiceSetToolPowerVoltageType(static_cast<zr::ToolPowerType>(258)), 10002);
    EXPECT_EQ(robot.robotServiceSetToolPowerTypeAndDigitalIOType(zr::OUT_12V, zr::TOOL_IO_IN, zr::TOOL_IO_IN,
                                                                 static_cast<zr::ToolIOType>(-1), zr::TOOL_IO_IN),
              10002);
    EXPECT_EQ(robot.robotServiceSetToolDigitalIOType(zr::TOOL_DIGITAL_IO_0, static_cast<zr::ToolIOType>(300)),
              10002);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN, infinity and 1e300 (past the float range) are each refused as an analog output value.
    for (double bad : {nan, std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_EQ(robot.robotServiceSetBoardIOStatus(zr::BoardUserAnalogOutput, "VO0", bad), 10002) << bad;
    // Six enum cases plus three analog values.
    EXPECT_EQ(log.count("sdk log: IO request field out of range, not sent."), 9);
    EXPECT_TRUE(sentCommands().empty());
}

// The list reads and the whole-tool status have no single facade operation.
TEST_F(IoRequests, ListReadsAndToolStatusReportTheirOwnFailureLines)
{
    // The facade's session is closed, and a bare link logs in to the same fake, so RobotIoRequests
    // can be called directly.
    robot.robotServiceLogout();
    RobotControlServices link;
    // The login reply and commands 87 and 125 are scripted before loginService runs.
    fake.respond(0, loginAnswer(0, {0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094}));
    fake.respond(87, generalData({}, {false}, 0));
    fake.respond(125, generalData({}, {false}, 0));
    zr::RobotType type;
    zr::RobotDhPara dh;
    ASSERT_EQ(link.loginService("127.0.0.1", fake.port(), "u", "p", type, dh), 0);
    RobotIoRequests requests(&link);

    // Pre-sized so that the empty checks at 955-956 show each list read clears its output.
    RobotIoRequests::DigitalPoints digital(3);
    RobotIoRequests::AnalogPoints analog(3);
    RobotToolAllIOStatus tool;
    std::memset(&tool, 0, sizeof(tool));
    // Command, call and expected log line. The line for 44 names the send-and-wait step, unlike
    // the other three lists.
    const std::vector<std::tuple<int, std::function<int()>, const char*>> reads = {
        {41, [&] { return requests.getInterfaceBoardAllDIStatusService(digital); },
         "sdk log: Resolve BoardAllDIStatus response failed."},
        {42, [&] { return requests.getInterfaceBoardAllDOStatusService(digital); },
         "sdk log: Resolve BoardAllDOStatus response failed."},
        {43, [&] { return requests.getInterfaceBoardAllAIStatusService(analog); },
         "sdk log: Resolve BoardAllAIStatus response failed."},
        {44, [&] { return requests.getInterfaceBoardAllAOStatusService(analog); },
         "sdk log: Send get BoardAllAOStatus and wait response failed."},
        {81, [&] { return requests.getToolAllIOStatusService(tool); },
         "sdk log: Resolve toolAllIOStatus response failed."},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(std::get<0>(read));
        // Bytes that do not parse as any of these answers.
        fake.respond(std::get<0>(read), hex("ff ff"));
        LogCapture log;
        // Each unreadable answer gives 10005 and logs its own line at level 3.
        EXPECT_EQ(std::get<1>(read)(), 10005);
        EXPECT_EQ(log.levelOf(std::get<2>(read)), 3);
    }
    EXPECT_TRUE(digital.empty());  // cleared before the read
    EXPECT_TRUE(analog.empty());

    // A well-formed answer: power type 2, 24 V, and four pins alternating type 0/1, so pin 3 has
    // type 1 and one analog value.
    pc::ProtoCommunicationToolAllIOStatusInfoResponse status;
    auto* s = status.mutable_tooliostatus();
    s->set_powertype(2);
    s->set_systemvoltage(24);
    s->set_systemtemperature(30.5);
    s->set_errorstatus(0);
    for (unsigned i = 0; i < 4; ++i) {
        auto* d = s->add_digitaliostatus();
        d->set_iotype(i % 2);
        d->set_iodata(1);
    }
    s->add_aidata(1.25);
    status.mutable_errorinfo()->set_errorcode(0);
    status.mutable_errorinfo()->set_errormsg("");
    fake.respond(81, serialize(status));
    EXPECT_EQ(requests.getToolAllIOStatusService(tool), 0);
    EXPECT_EQ(tool.powerType, 2u);
    EXPECT_FLOAT_EQ(tool.systemVoltage, 24);
    const uint32_t lastPinType = tool.digitalIoStatus[3].ioType;  // a packed member: copy before comparing
    EXPECT_EQ(lastPinType, 1u);
    EXPECT_FLOAT_EQ(tool.aiData[0], 1.25f);
    // Closes the bare link's session opened at 929.
    link.logoutService();
}
