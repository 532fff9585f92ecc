// Force control against the scripted controller: the facade operations, the
// one-second pause before the switch, and the service's sensor read and
// tool/sensor calibration.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "communication/robotcontrolservices.h"
#include "logcapture.h"
#include "peripheral/forcecontrol.h"
#include "peripheraltestsupport.h"
#include "robotcommon.pb.h"
#include "sensor.pb.h"
#include "serviceinterface.h"

using namespace zarn_test;
using namespace std::chrono_literals;
namespace zr = zarn_robot_namespace;

// The codec takes each payload buffer with the non-throwing array new: while
// this is set, none can be had, so no request can be built.
static std::atomic<bool> g_failPayloadBuffers{false};

// Replaces the global nothrow array new for the whole test binary. With the flag clear, it
// forwards to the throwing operator new[] and turns any exception into nullptr, as the nothrow
// form must. With the flag set, every such allocation in the process fails.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_failPayloadBuffers) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// Logged in through ServiceInterface, with script and frames cleared, so each test sees only its
// own traffic.
class ForceControlFacadeTest : public ::testing::Test {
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

TEST_F(ForceControlFacadeTest, AttributeSettersSendTheKindThenTheSixValues)
{
    double values[6] = {1, 2, 3, 4, 5, 6};
    // All five setters share this signature, so one table covers them.
    typedef int (ServiceInterface::*Setter)(double*);
    const struct {
        const char* name;
        Setter setter;
        // kind is the first value of the payload, sent as a double ahead of the six attribute
        // values.
        double kind;
    } setters[] = {
        {"deviation", &ServiceInterface::robotServiceSetForceDeviation, 1},
        {"max value", &ServiceInterface::robotServiceSetForceMaxValue, 2},
        {"stiffness", &ServiceInterface::robotServiceSetForceControlStiffness, 3},
        {"damp", &ServiceInterface::robotServiceSetForceControlDamp, 4},
        {"mass", &ServiceInterface::robotServiceSetForceControlMass, 5},
    };
    std::vector<SendRow> rows;
    for (const auto& s : setters) {
        // setter and kind are copied out of the loop element so that each lambda holds its own.
        // values is captured by reference and outlives runSendRows.
        const Setter setter = s.setter;
        const double kind = s.kind;
        rows.push_back({s.name, 131, [this, setter, &values] { return (robot.*setter)(values); },
                        [kind](const Bytes& r) {
                            EXPECT_EQ(sentDoubles(r), std::vector<double>({kind, 1, 2, 3, 4, 5, 6}));
                        }});
    }
    // Command 132 carries an empty payload.
    rows.push_back({"calibration zero", 132, [this] { return robot.robotServiceForceControlCalibrationZero(); },
                    [](const Bytes& r) { EXPECT_TRUE(r.empty()); }});
    runSendRows(fake, rows);
}

TEST_F(ForceControlFacadeTest, NullValuesAreRefusedWithoutARequest)
{
    // A null values pointer returns 10002, and no frame is sent.
    EXPECT_EQ(robot.robotServiceSetForceDeviation(nullptr), 10002);
    EXPECT_EQ(robot.robotServiceSetForceMaxValue(nullptr), 10002);
    EXPECT_EQ(robot.robotServiceSetForceControlStiffness(nullptr), 10002);
    EXPECT_EQ(robot.robotServiceSetForceControlDamp(nullptr), 10002);
    EXPECT_EQ(robot.robotServiceSetForceControlMass(nullptr), 10002);
    EXPECT_TRUE(fake.frames().empty());
}

TEST_F(ForceControlFacadeTest, EnableIsSentNoEarlierThanOneSecondAfterTheCall)
{
    using Clock = std::chrono::steady_clock;
    // Arrival is kept as a raw tick count so it fits in std::atomic. The handler sets it, and the
    // test reads it after the call returns.
    std::atomic<Clock::rep> arrived{0};
    fake.respondWith(130, [&arrived](const Frame&) {
        arrived = Clock::now().time_since_epoch().count();
        return Replies{{130, commonResult(0)}};
    });

    const Clock::time_point called = Clock::now();
    EXPECT_EQ(robot.robotServiceEnableForceControlPlan(true), 0);
    // Arrival minus call time must be at least one second, which shows the pause comes before the
    // request goes out, not after it.
    EXPECT_GE(Clock::time_point(Clock::duration(arrived.load())) - called, 1s);
    auto request = fake.waitForCommand(130, 1s);
    ASSERT_TRUE(request.has_value());
    // true is sent as the int 1, and false below as 0.
    EXPECT_EQ(sentInts(request->payload), std::vector<int>({1}));

    fake.clearFrames();
    // Code 4 from the controller makes the call return 10024.
    fake.respond(130, commonResult(4));
    EXPECT_EQ(robot.robotServiceEnableForceControlPlan(false), 10024);
    request = fake.waitForCommand(130, 1s);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(sentInts(request->payload), std::vector<int>({0}));
}

/* ---------- service-only operations: sensor read and calibration ---------- */

class ForceControlServiceTest : public ::testing::Test {
protected:
    // Logs in through RobotControlServices directly. link is declared before force, so it exists
    // when force is built on it.
    void SetUp() override
    {
        scriptLogin(fake);
        zr::RobotType type = zr::RobotType_0;
        zr::RobotDhPara dh{};
        ASSERT_EQ(link.loginService("127.0.0.1", fake.port(), "u", "p", type, dh), 0);
        fake.clearScript();
        fake.clearFrames();
    }

    FakeController fake;
    RobotControlServices link;
    ForceControl force{&link};
};

// With entry false, the answer carries no wrench at all, only error info with the given code.
Bytes wrenchAnswer(const std::vector<double>& force, const std::vector<double>& torque, int code, bool entry = true)
{
    peripheral::ProtoResponseWrench m;
    if (entry) {
        auto* w = m.add_wrench();
        for (double f : force) w->add_force(f);
        for (double t : torque) w->add_torque(t);
    }
    m.mutable_errorinfo()->set_errorcode(code);
    m.mutable_errorinfo()->set_errormsg("");
    return serialize(m);
}

// The result entry has fixed values that the tests look for: mass 1.75, centroid z 0.06 and second
// angle -0.2.
Bytes calibrationAnswer(int code, bool entry = true)
{
    peripheral::ProtoResponseFtSensorCalibResult m;
    if (entry) {
        auto* r = m.add_ftsensorcalibresult();
        for (double f : {0.5, -0.25, 0.125}) r->mutable_wrench()->add_force(f);
        for (double t : {0.01, 0.02, 0.03}) r->mutable_wrench()->add_torque(t);
        r->set_mass(1.75);
        for (double c : {0.001, -0.002, 0.06}) r->add_centroid(c);
        for (double a : {0.1, -0.2}) r->add_angle(a);
    }
    m.mutable_errorinfo()->set_errorcode(code);
    m.mutable_errorinfo()->set_errormsg("");
    return serialize(m);
}

// 99 in every force and torque field reveals any write by a failed read.
WrenchParam markedWrench()
{
    WrenchParam w;
    for (int i = 0; i < 3; ++i) {
        w.force[i] = 99;
        w.torque[i] = 99;
    }
    return w;
}

TEST_F(ForceControlServiceTest, SensorReadFillsTheWrench)
{
    // A code-0 answer with one wrench; its values are copied into w.
    fake.respond(128, wrenchAnswer({1.5, -2, 9.75}, {0.1, 0.2, -0.3}, 0));
    WrenchParam w = markedWrench();
    EXPECT_EQ(force.getForceSensorData(w), 0);
    EXPECT_EQ(w.force[0], 1.5);
    EXPECT_EQ(w.force[2], 9.75);
    EXPECT_EQ(w.torque[1], 0.2);
    EXPECT_EQ(w.torque[2], -0.3);
    auto request = fake.waitForCommand(128, 1s);
    ASSERT_TRUE(request.has_value());
    // The sensor read sends no payload.
    EXPECT_TRUE(request->payload.empty());
}

TEST_F(ForceControlServiceTest, SensorReadFailuresLeaveTheWrench)
{
    // Code 4 becomes 10024. An unreadable answer and a success answer without a wrench both become
    // 10010.
    const struct {
        const char* name;
        Bytes answer;
        int expected;
    } cases[] = {
        {"controller error", wrenchAnswer({1, 1, 1}, {1, 1, 1}, 4), 10024},
        {"unreadable", unreadable(), 10010},
        {"no wrench in a success answer", wrenchAnswer({}, {}, 0, false), 10010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        fake.respond(128, c.answer);
        WrenchParam w = markedWrench();
        EXPECT_EQ(force.getForceSensorData(w), c.expected);
        EXPECT_EQ(w.force[0], 99);
        EXPECT_EQ(w.torque[2], 99);
        // An unreadable answer is 10010 without a line of its own.
        for (const auto& line : log.lines()) EXPECT_EQ(line.second.find("getForceSensorData"), std::string::npos);
    }
}

// Each pose and index gets a distinct value, so a swapped or dropped entry shows in the sent
// message.
TEST_F(ForceControlServiceTest, CalibrationSendsThreePosesAndWrenchesAndReadsTheResult)
{
    zr::JointParam poses[3];
    WrenchParam wrenches[3];
    for (int p = 0; p < 3; ++p) {
        // Pose 2 gives 0.2 for joint1 and 0.2 + 0.05 = 0.25 for joint6. The sums are floating
        // point, hence EXPECT_DOUBLE_EQ for those checks.
        for (int j = 0; j < 6; ++j) poses[p].jointPos[j] = 0.1 * p + 0.01 * j;
        for (int i = 0; i < 3; ++i) {
            // Wrench 1, force 2 is 10 + 2 = 12; wrench 2, torque 0 is -20 / 100 = -0.2.
            wrenches[p].force[i] = 10 * p + i;
            wrenches[p].torque[i] = -(10 * p + i) / 100.0;
        }
    }
    fake.respond(129, calibrationAnswer(0));
    FtSensorCalResult result;
    std::memset(&result, 0, sizeof(result));
    // The answer's single result entry is copied whole: mass, centroid, angle and wrench.
    EXPECT_EQ(force.CalibToolAndSensor(poses, wrenches, result), 0);
    EXPECT_EQ(result.mass, 1.75);
    EXPECT_EQ(result.centroid[2], 0.06);
    EXPECT_EQ(result.angle[1], -0.2);
    EXPECT_EQ(result.wrench.force[1], -0.25);
    EXPECT_EQ(result.wrench.torque[2], 0.03);

    auto request = fake.waitForCommand(129, 1s);
    ASSERT_TRUE(request.has_value());
    auto sent = parseAs<peripheral::ProtoFtSensorCalibParam>(request->payload);
    // Exactly three poses and three wrenches are sent, one of each per calibration pose.
    ASSERT_EQ(sent.jointangle_size(), 3);
    ASSERT_EQ(sent.wrenchlist_size(), 3);
    EXPECT_DOUBLE_EQ(sent.jointangle(2).joint1(), 0.2);
    EXPECT_DOUBLE_EQ(sent.jointangle(2).joint6(), 0.25);
    EXPECT_EQ(sent.wrenchlist(1).force(2), 12);
    EXPECT_EQ(sent.wrenchlist(2).torque(0), -0.2);
}

TEST_F(ForceControlServiceTest, CalibrationFailures)
{
    zr::JointParam poses[3] = {};
    WrenchParam wrenches[3] = {};
    FtSensorCalResult result;
    std::memset(&result, 0, sizeof(result));
    // 42 marks the mass, so a failure that wrote into result would show.
    result.mass = 42;

    // A request that cannot be built is a motion request error; nothing goes out.
    EXPECT_EQ(force.CalibToolAndSensor(nullptr, wrenches, result), 10020);
    EXPECT_EQ(force.CalibToolAndSensor(poses, nullptr, result), 10020);
    EXPECT_TRUE(fake.frames().empty());

    // Controller code 7 maps to 10023 here. Unreadable answers and empty success answers are
    // 10010.
    const struct {
        const char* name;
        Bytes answer;
        int expected;
    } cases[] = {
        {"controller error", calibrationAnswer(7), 10023},
        {"unreadable", unreadable(), 10010},
        {"no result in a success answer", calibrationAnswer(0, false), 10010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        fake.respond(129, c.answer);
        EXPECT_EQ(force.CalibToolAndSensor(poses, wrenches, result), c.expected);
        EXPECT_EQ(result.mass, 42);
        // The resolve-failure line is logged in exactly the 10010 cases, not for the controller
        // error.
        EXPECT_EQ(log.contains("sdk log: Resolve CalibToolAndSensor response failed."), c.expected == 10010);
    }
}

// The switch and the attribute setters: a payload that cannot be built is
// reported and nothing is sent, rather than sending the command with an empty
// payload. Building fails here because the payload buffer cannot be had.
TEST_F(ForceControlServiceTest, ARequestThatCannotBeBuiltIsNotSent)
{
    const double values[6] = {1, 2, 3, 4, 5, 6};
    const struct {
        const char* name;
        std::function<int()> call;
        const char* line;
    } cases[] = {
        {"switch", [this] { return force.EnableForceControlPlan(true); },
         "sdk log: Make EnableForceControlPlan protobuf content failed."},
        {"attributes", [&] { return force.SetForceControlAttributes(ForceControl::Attribute_Stiffness, values); },
         "sdk log: Make SetForceControlAttributes protobuf content failed."},
    };
    // Answers are scripted for commands 130 and 131, so a request that went out anyway would be
    // answered and show up in frames.
    fake.respond(130, commonResult(0));
    fake.respond(131, commonResult(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        fake.clearFrames();
        // The flag is set only for the one call and cleared before the checks, so log capture and
        // gtest allocate normally.
        g_failPayloadBuffers = true;
        const int result = c.call();
        g_failPayloadBuffers = false;
        // The call returns 10005 and logs the failure at level 3, and no frame reaches the
        // controller.
        EXPECT_EQ(result, 10005);
        EXPECT_EQ(log.levelOf(c.line), 3);
        EXPECT_TRUE(fake.frames().empty());
    }
}

}  // namespace
