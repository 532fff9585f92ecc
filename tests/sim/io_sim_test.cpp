// The simulator's interface board and tool flange, checked on the wire with
// the message classes alone.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "robotcommunication.pb.h"
#include "sim_harness.h"
#include "sim_messages.h"

using namespace simtest;
namespace comm = zarn::robot::communication;

namespace {

// Command numbers for board I/O, tool supply and tool pins, as the simulator receives them in
// frame headers.
enum : int {
    kAllDI = 41, kAllDO = 42, kAllAI = 43, kAllAO = 44, kOneDI = 46, kOneDO = 47, kOneAO = 49, kSetDO = 50,
    kSetAO = 51, kGetPower = 52, kSetPower = 53, kSetPowerAndTypes = 54, kSetToolType = 55, kToolVolts = 56,
    kToolDigital = 57, kToolAnalog = 58, kSetToolDO = 59, kToolAll = 81,
};

// One digital point of a request; what `type` means depends on the command, and for tool pins the
// tests read it as direction, 0 at start when all pins are inputs.
struct Point {
    unsigned addr, type, value;
};

std::string digitalRequest(const std::vector<Point>& points)
{
    // Points are serialized in the given order under message type 0; an empty list gives a request
    // with no entries, which the simulator refuses.
    comm::ProtoCommunicationRobotDiagnosisIOData m;
    m.set_type(0);
    for (const Point& p : points) {
        auto* d = m.add_iodesc();
        d->set_addr(p.addr);
        d->set_type(p.type);
        d->set_value(p.value);
    }
    return m.SerializeAsString();
}

std::string analogRequest(unsigned addr, float value)
{
    // Always exactly one analog point, at `addr` with type 0.
    comm::ProtoCommunicationRobotAnalogIOData m;
    m.set_type(0);
    auto* d = m.add_iodesc();
    d->set_addr(addr);
    d->set_type(0);
    d->set_value(value);
    return m.SerializeAsString();
}

// One simulator and one client_ per test; start() must run first, because every helper below sends
// through client_ connected there.
class IoSim : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& args = {})
    {
        sim_ = std::make_unique<SimProcess>(args);
        ASSERT_TRUE(sim_->ready()) << "simulator at " << simulatorPath() << " did not start";
        ASSERT_TRUE(client_.connect(sim_->port()));
    }

    std::string ask(int command, const std::string& payload = "")
    {
        std::string answer;
        // EXPECT rather than ASSERT lets the test continue; with no answer, the empty string is
        // returned and parsed by the caller.
        EXPECT_TRUE(client_.request(command, payload, answer)) << "no answer to " << command;
        return answer;
    }

    int resultOf(int command, const std::string& payload)
    {
        // Tests expect 0 for accepted requests and 2 for points or values that do not exist.
        return parsed<comm::ProtoRobotCommonResponse>(ask(command, payload)).errorcode();
    }

    comm::ProtoCommunicationRobotDiagnosisIOData digital(int command, const std::string& payload = "")
    {
        // Digital and analog answers must carry exactly one errorinfo entry; checking it here
        // covers every caller.
        auto m = parsed<comm::ProtoCommunicationRobotDiagnosisIOData>(ask(command, payload));
        EXPECT_EQ(m.errorinfo_size(), 1);
        return m;
    }

    comm::ProtoCommunicationRobotAnalogIOData analog(int command, const std::string& payload = "")
    {
        auto m = parsed<comm::ProtoCommunicationRobotAnalogIOData>(ask(command, payload));
        EXPECT_EQ(m.errorinfo_size(), 1);
        return m;
    }

    // Polls the tool's pins until pin `addr` has `direction`.
    bool waitForDirection(unsigned addr, unsigned direction)
    {
        // Direction changes take effect after a delay, so the pins are polled every 20 ms for up
        // to 3 s. `addr` must be below 4, and the size check guards iodesc(addr).
        const auto deadline = Clock::now() + Millis(3000);
        while (Clock::now() < deadline) {
            auto pins = digital(kToolDigital);
            if (pins.iodesc_size() == 4 && pins.iodesc(addr).type() == direction)
                return true;
            std::this_thread::sleep_for(Millis(20));
        }
        return false;
    }

    std::unique_ptr<SimProcess> sim_;
    SimClient client_;
};

}  // namespace

TEST_F(IoSim, BoardListsHoldOneEntryPerAddressFromZero)
{
    start();
    const struct {
        int command;
        int count;
    } lists[] = {{kAllDI, 52}, {kAllDO, 48}};
    for (const auto& l : lists) {
        auto m = digital(l.command);
        ASSERT_EQ(m.iodesc_size(), l.count) << l.command;
        for (int a = 0; a < l.count; ++a) EXPECT_EQ(m.iodesc(a).addr(), static_cast<unsigned>(a));
    }
    EXPECT_EQ(analog(kAllAI).iodesc_size(), 4);
    EXPECT_EQ(analog(kAllAO).iodesc_size(), 4);
}

TEST_F(IoSim, OutputsAreWrittenAndReadBack)
{
    start();
    // Outputs are set one per request; neighbour 32 stays 0, showing that only the addressed point
    // changes.
    EXPECT_EQ(resultOf(kSetDO, digitalRequest({{33, 0, 1}})), 0);
    EXPECT_EQ(resultOf(kSetDO, digitalRequest({{5, 0, 1}})), 0);
    auto outputs = digital(kAllDO);
    EXPECT_EQ(outputs.iodesc(33).value(), 1u);
    EXPECT_EQ(outputs.iodesc(5).value(), 1u);
    EXPECT_EQ(outputs.iodesc(32).value(), 0u);
    // The single read names output 33 with value 0, yet the answer gives the stored 1, so the
    // request's value is not used.
    auto one = digital(kOneDO, digitalRequest({{33, 0, 0}}));
    ASSERT_EQ(one.iodesc_size(), 1);
    EXPECT_EQ(one.iodesc(0).addr(), 33u);
    EXPECT_EQ(one.iodesc(0).value(), 1u);

    EXPECT_EQ(resultOf(kSetAO, analogRequest(2, 6.25f)), 0);
    EXPECT_FLOAT_EQ(analog(kAllAO).iodesc(2).value(), 6.25f);
    // The single analog read likewise returns the stored 6.25 and ignores the 0 sent.
    EXPECT_FLOAT_EQ(analog(kOneAO, analogRequest(2, 0)).iodesc(0).value(), 6.25f);
}

TEST_F(IoSim, PointsThatDoNotExistAreRefused)
{
    start();
    EXPECT_EQ(resultOf(kSetDO, digitalRequest({{28, 0, 1}})), 2);  // 28-31 have no output
    EXPECT_EQ(resultOf(kSetDO, digitalRequest({{48, 0, 1}})), 2);
    EXPECT_EQ(resultOf(kSetDO, digitalRequest({{32, 0, 2}})), 2);  // levels are 0 or 1
    // A request with no points at all is refused too.
    EXPECT_EQ(resultOf(kSetDO, digitalRequest({})), 2);
    EXPECT_EQ(resultOf(kSetAO, analogRequest(4, 1)), 2);
    // Address 52 is one past the last of the 52 inputs.
    EXPECT_EQ(resultOf(kOneDI, digitalRequest({{52, 0, 0}})), 2);
    EXPECT_EQ(resultOf(kOneDO, digitalRequest({{29, 0, 0}})), 2);
    EXPECT_EQ(resultOf(kSetPower, digitalRequest({{0, 0, 3}})), 2);
    EXPECT_EQ(resultOf(kSetToolType, digitalRequest({{4, 0, 1}})), 2);
    EXPECT_EQ(resultOf(kSetPowerAndTypes, digitalRequest({{0, 1, 1}, {1, 0, 0}, {0, 1, 1}, {2, 0, 0}, {3, 0, 0}})), 2);
    // After all the refusals, output 32 is still 0, so a refused set changes nothing.
    EXPECT_EQ(digital(kAllDO).iodesc(32).value(), 0u);
}

TEST_F(IoSim, InputsSetFromTheCommandLineAndOnlineModes)
{
    // Settings come both as separate arguments and in --opt=value form. The checks below read CI00
    // at input 16, VI1 at analog input 1, T_DI/O_02 at tool pin 2, T_AI_01 at tool analog 1 and
    // U_DI_17 at input 51.
    start({"--set-input", "CI00=1", "--set-input=VI1=2.5", "--set-input", "T_DI/O_02=1", "--set-input",
           "T_AI_01=3.75", "--set-input", "U_DI_17=1"});
    auto inputs = digital(kAllDI);
    EXPECT_EQ(inputs.iodesc(16).value(), 1u);  // CI00: online mode
    EXPECT_EQ(inputs.iodesc(17).value(), 0u);  // CI01: not master
    EXPECT_EQ(inputs.iodesc(51).value(), 1u);  // pinned, no longer blinking
    EXPECT_EQ(digital(kOneDI, digitalRequest({{16, 0, 0}})).iodesc(0).value(), 1u);
    EXPECT_FLOAT_EQ(analog(kAllAI).iodesc(1).value(), 2.5f);
    EXPECT_EQ(digital(kToolDigital).iodesc(2).value(), 1u);
    EXPECT_FLOAT_EQ(analog(kToolAnalog).iodesc(1).value(), 3.75f);
}

TEST_F(IoSim, BlinkingInputChangesOverTime)
{
    start();
    // Left unpinned, input 51 changes on its own; it is polled every 100 ms for up to 5 s until it
    // differs from the first reading.
    const unsigned first = digital(kAllDI).iodesc(51).value();
    bool changed = false;
    const auto deadline = Clock::now() + Millis(5000);
    while (!changed && Clock::now() < deadline) {
        std::this_thread::sleep_for(Millis(100));
        changed = digital(kAllDI).iodesc(51).value() != first;
    }
    EXPECT_TRUE(changed);
}

TEST_F(IoSim, BadInputSettingsStopTheSimulatorWithStatusTwo)
{
    // Each setting is malformed or names no settable input; the simulator must then exit with
    // status 2 and never print its ready line.
    for (const char* setting : {"SI08=1", "CI00=2", "VI0=volts", "CI00", "=1", "T_POWER=1", "CO00=1"}) {
        SCOPED_TRACE(setting);
        SimProcess sim({"--set-input", setting});
        EXPECT_FALSE(sim.ready());
        EXPECT_EQ(sim.stop(SIGTERM, Millis(3000)), 2);
    }
}

TEST_F(IoSim, ToolDirectionAndSupplyApplyShortlyAfterTheAnswer)
{
    start();
    auto pins = digital(kToolDigital);
    ASSERT_EQ(pins.iodesc_size(), 4);
    for (const auto& p : pins.iodesc()) EXPECT_EQ(p.type(), 0u);  // all inputs at start
    EXPECT_EQ(resultOf(kSetToolDO, digitalRequest({{1, 0, 1}})), 3);  // an input's level is the tool's

    const auto sent = Clock::now();
    EXPECT_EQ(resultOf(kSetToolType, digitalRequest({{1, 0, 1}})), 0);
    const auto firstRead = digital(kToolDigital);
    // Only a read within 60 ms of the answer can prove the change is deferred; on a slower run
    // this check is skipped and waitForDirection alone must succeed.
    if (Clock::now() - sent < Millis(60)) {
        EXPECT_EQ(firstRead.iodesc(1).type(), 0u) << "applied at once";
    }
    ASSERT_TRUE(waitForDirection(1, 1));
    // Once pin 1 is an output, setting its level is accepted and reads back.
    EXPECT_EQ(resultOf(kSetToolDO, digitalRequest({{1, 0, 1}})), 0);
    EXPECT_EQ(digital(kToolDigital).iodesc(1).value(), 1u);

    // Supply reads 0 at first. After setting 2 it is polled every 20 ms, for up to 3 s, until it
    // reads 2, and the tool voltage then reads 24.
    EXPECT_EQ(digital(kGetPower, digitalRequest({{0, 0, 0}})).iodesc(0).value(), 0u);
    EXPECT_EQ(resultOf(kSetPower, digitalRequest({{0, 0, 2}})), 0);
    const auto deadline = Clock::now() + Millis(3000);
    while (digital(kGetPower, digitalRequest({{0, 0, 0}})).iodesc(0).value() != 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(Millis(20));
    EXPECT_EQ(digital(kToolVolts, digitalRequest({{0, 0, 0}})).iodesc(0).value(), 24u);

    // The combined request is accepted. Waiting for pin 3 to become an output shows it took effect
    // before the all-status query, which then reports power type 1, 12 V, pin 0 output, pin 1
    // input and two analog inputs.
    EXPECT_EQ(resultOf(kSetPowerAndTypes, digitalRequest({{0, 1, 1}, {0, 1, 1}, {1, 0, 0}, {2, 1, 1}, {3, 1, 1}})), 0);
    ASSERT_TRUE(waitForDirection(3, 1));
    auto all = parsed<comm::ProtoCommunicationToolAllIOStatusInfoResponse>(ask(kToolAll));
    EXPECT_EQ(all.errorinfo().errorcode(), 0);
    EXPECT_EQ(all.tooliostatus().powertype(), 1u);
    EXPECT_EQ(all.tooliostatus().systemvoltage(), 12.0);
    ASSERT_EQ(all.tooliostatus().digitaliostatus_size(), 4);
    EXPECT_EQ(all.tooliostatus().digitaliostatus(0).iotype(), 1u);
    EXPECT_EQ(all.tooliostatus().digitaliostatus(1).iotype(), 0u);
    EXPECT_EQ(all.tooliostatus().aidata_size(), 2);
}
