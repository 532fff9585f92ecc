// The simulator's motion on the wire, without the library: answers first,
// then the joints move, then the events that say how the motion ended.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "sim_harness.h"
#include "sim_messages.h"

using namespace simtest;
namespace comm = zarn::robot::communication;
namespace common = zarn::robot::common;

namespace {

// Drives the simulator process directly over its socket, sending serialized protobuf move, stop,
// jog and range requests and reading back answers, pushes and event frames. The fixture starts a
// simulator pushing at 100 Hz and connects in SetUp; most tests then call startUp, since a move
// before start-up is refused with code 3. The helpers wrap one request each: result reads the
// common error code and message, ret reads the move-control ret, state reads the current state,
// and eventsUntil collects event types in arrival order up to a given one. The enum names the wire
// commands these requests and pushes use.
enum : int {
    kEvent = 2, kJointStatusPush = 3, kEnableJointStatus = 4, kJointAngle = 10, kEndSpeedPush = 11,
    kEnableEndSpeed = 12, kStartup = 16, kMove = 22, kTeachStart = 23, kTeachStop = 24, kCurrentState = 26,
    kSlowStop = 89, kFastStop = 90, kPause = 91, kContinue = 92, kSetJointRange = 111, kGetJointRange = 119,
    kSlowStopWithBoardEvent = 134,
};

// The start pose; each test changes one joint of it, so the others can be checked for staying
// where they were.
const Joints kHome = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};

// Builds a joint-mode profile with no track, no teach, no relative move and an identity tool
// orientation, with the same velocity and acceleration limit on every joint.
common::RobotMoveProfile jointProfile(double velocity, double acceleration)
{
    common::RobotMoveProfile p;
    p.set_movemode(zarn::robot::movecondition::MODEJ);
    p.set_submovemode(zarn::robot::movecondition::NO_TRACK);
    p.set_teachmode(zarn::robot::movecondition::NO_TEACH);
    p.set_enableiterik(false);
    p.set_tooltrack(false);
    for (auto* pos : {p.mutable_toolinendposition()}) {
        pos->set_x(0);
        pos->set_y(0);
        pos->set_z(0);
    }
    auto* o = p.mutable_toolinendorientation();
    o->set_w(1);
    o->set_x(0);
    o->set_y(0);
    o->set_z(0);
    p.mutable_relativemove()->set_ena(false);
    p.mutable_relativemove()->mutable_relativeorientation();
    // One entry per joint, six in each limit list.
    for (int i = 0; i < 6; ++i) {
        p.mutable_maxvelc()->add_jointpara(velocity);
        p.mutable_maxacc()->add_jointpara(acceleration);
    }
    p.set_blendradius(0.02f);
    p.set_circularlooptimes(0);
    p.mutable_arrivalahead()->set_arrivalaheadstat(0);
    p.mutable_arrivalahead()->set_arrivalaheadthr(0);
    return p;
}

// A joint move: the simulator reads the joints of the waypoint.
std::string jointMove(const Joints& q, double velocity = 1.0, double acceleration = 3.0, int jointCount = 6)
{
    common::RobotMove m;
    *m.mutable_move_profile() = jointProfile(velocity, acceleration);
    common::ProtoRoadPoint* point = m.add_roadpointvector();
    auto* pos = point->mutable_cartpos()->add_position();
    pos->set_x(0);
    pos->set_y(0);
    pos->set_z(0);
    auto* o = point->mutable_orientation();
    o->set_w(1);
    o->set_x(0);
    o->set_y(0);
    o->set_z(0);
    // A jointCount below six gives a waypoint the simulator refuses with code 2.
    for (int i = 0; i < jointCount; ++i) point->add_jointpos(q[i]);
    return m.SerializeAsString();
}

// Packs the values with their count; the joint-range request takes its settings in this form.
std::string doubles(const std::vector<double>& values)
{
    comm::ProtoCommunicationDoubleVector m;
    m.set_num(static_cast<int>(values.size()));
    for (double v : values) m.add_value(v);
    return m.SerializeAsString();
}

class SimMotion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion failing in SetUp ends the test before its body runs.
        ASSERT_TRUE(sim.ready());
        ASSERT_TRUE(client.connect(sim.port()));
    }

    void startUp()
    {
        std::string answer;
        ASSERT_TRUE(client.request(kStartup, simtest::startupPayload(), answer));
        ASSERT_TRUE(waitEvent(20, Millis(3000)));
        ASSERT_TRUE(waitEvent(42, Millis(1000)));  // joint 6 full-turn setting, after start-up
    }

    // A failed request only records a failure, so the answer is still parsed and its code
    // returned; the message is copied out only when text is given.
    int result(int command, const std::string& payload, std::string* text = nullptr)
    {
        std::string answer;
        EXPECT_TRUE(client.request(command, payload, answer));
        auto r = parsed<comm::ProtoRobotCommonResponse>(answer);
        if (text) *text = r.errormsg();
        return r.errorcode();
    }

    // Sends an empty payload; pause, continue and the stops answer 1 here.
    int ret(int command)
    {
        std::string answer;
        EXPECT_TRUE(client.request(command, "", answer));
        return parsed<common::ProtoRobotMoveFuncResult>(answer).ret();
    }

    // The events in arrival order until (and including) `last`.
    std::vector<int> eventsUntil(int last, Millis timeout)
    {
        std::vector<int> types;
        const auto deadline = Clock::now() + timeout;
        WireFrame frame;
        // The wait is recomputed from one deadline each time, so the whole collection shares the
        // timeout; on timeout the list ends without `last`, which waitEvent detects.
        while (client.waitFor(kEvent, frame, Millis(remainingMs(deadline)))) {
            types.push_back(parsed<comm::ProtoCommunicationRobotEvent>(frame.payload).eventtype());
            if (types.back() == last) break;
        }
        return types;
    }

    bool waitEvent(int type, Millis timeout) { return endedWith(eventsUntil(type, timeout), type); }

    Joints joints() { return readJoints(client); }

    int state()
    {
        std::string answer;
        EXPECT_TRUE(client.request(kCurrentState, "", answer));
        // The tests expect 0 for idle, 1 for moving and 2 for paused.
        return parsed<comm::ProtoCommunicationGeneralData>(answer).property1(0);
    }

    SimProcess sim{{"--push-hz", "100"}};
    SimClient client;
};

TEST_F(SimMotion, JointMoveAnswersFirstMovesAndReportsArrival)
{
    std::string text;
    // Before start-up the move is refused with code 3.
    EXPECT_EQ(result(kMove, jointMove(kHome), &text), 3) << "an arm not started up does not move";
    EXPECT_EQ(text, "arm is not powered or its brakes are closed");
    startUp();

    Joints target = kHome;
    target[0] = 0.6;
    // Sent as a bare frame rather than a request, so the next frame read can be checked to be the
    // answer and not an event.
    ASSERT_TRUE(client.sendFrame(kMove, jointMove(target)));
    WireFrame frame;
    ASSERT_TRUE(client.readFrame(frame, Millis(1500)));
    ASSERT_EQ(frame.command, kMove) << "the answer comes before any event";
    EXPECT_EQ(parsed<comm::ProtoRobotCommonResponse>(frame.payload).errorcode(), 0);
    EXPECT_EQ(state(), 1) << "moving from the answer on";
    // After 100 ms joint 0 must lie strictly between its start and 0.6, and a second move while
    // this one runs is refused.
    std::this_thread::sleep_for(Millis(100));
    const Joints under = joints();
    EXPECT_GT(under[0], 0.0);
    EXPECT_LT(under[0], 0.6);
    EXPECT_EQ(result(kMove, jointMove(kHome), &text), 3);
    EXPECT_EQ(text, "arm is moving");

    // Event 22 marks arrival; only then do the joints equal the target exactly and the state
    // return to idle.
    ASSERT_TRUE(waitEvent(22, Millis(5000)));
    EXPECT_EQ(joints(), target);
    EXPECT_EQ(state(), 0);
}

TEST_F(SimMotion, RefusesMalformedAndUnreachableTargets)
{
    startUp();
    std::string text;
    // Five joints or a zero velocity are malformed (2); joint 2 at 3.2 is outside the ranges (3).
    EXPECT_EQ(result(kMove, jointMove(kHome, 1.0, 3.0, 5), &text), 2);
    EXPECT_EQ(text, "waypoint needs six joint angles");
    EXPECT_EQ(result(kMove, jointMove(kHome, 0.0), &text), 2);
    Joints beyond = kHome;
    beyond[2] = 3.2;
    EXPECT_EQ(result(kMove, jointMove(beyond), &text), 3);
    EXPECT_EQ(text, "target outside the joint ranges");

    // The user range narrows the hardware range while enabled.
    std::vector<double> range = {1};
    // The first value enables the range, then a lower and upper bound per joint: 1 plus six pairs
    // of -1 and 2, thirteen values in all.
    for (int j = 0; j < 6; ++j) range.insert(range.end(), {-1.0, 2.0});
    EXPECT_EQ(result(kSetJointRange, doubles(range)), 0);
    std::string answer;
    ASSERT_TRUE(client.request(kGetJointRange, "", answer));
    auto read = parsed<comm::ProtoCommunicationDoubleVectorResponse>(answer);
    EXPECT_EQ(std::vector<double>(read.value().begin(), read.value().end()), range);
    Joints low = kHome;
    low[1] = -1.2;
    // Joint 1 at -1.2 lies below the user lower bound -1, so the move is refused while the range
    // is enabled.
    EXPECT_EQ(result(kMove, jointMove(low), &text), 3);
    range[1] = 5.0;  // lower above upper
    // Joint 0's lower bound of 5 exceeds its upper bound of 2; three values are the wrong length;
    // both are refused with 2.
    EXPECT_EQ(result(kSetJointRange, doubles(range)), 2);
    EXPECT_EQ(result(kSetJointRange, doubles({0, 1, 2})), 2);
}

TEST_F(SimMotion, PauseRampsDownContinueResumesStopsEndTheMotion)
{
    startUp();
    Joints target = kHome;
    target[0] = 1.5;
    ASSERT_EQ(result(kMove, jointMove(target, 1.0, 3.0)), 0);
    // Drops frames already received so events from before the pause do not land in the next
    // eventsUntil.
    client.backlog().clear();
    EXPECT_EQ(ret(kPause), 1);
    // Event 45 marks the pause taking hold; the joints then hold still for 100 ms.
    ASSERT_EQ(eventsUntil(45, Millis(3000)).back(), 45);
    EXPECT_EQ(state(), 2);
    const Joints held = joints();
    std::this_thread::sleep_for(Millis(100));
    EXPECT_EQ(joints(), held);

    EXPECT_EQ(ret(kContinue), 1);
    ASSERT_TRUE(waitEvent(46, Millis(1500)));
    EXPECT_EQ(state(), 1);

    // A slow stop ramps down, then reports the stop and its completion.
    EXPECT_EQ(ret(kSlowStop), 1);
    // The stop event 1300 is followed directly by its completion 6, with no other event between
    // them.
    EXPECT_EQ(eventsUntil(6, Millis(3000)), (std::vector<int>{1300, 6}));
    EXPECT_EQ(state(), 0);
    const Joints stopped = joints();
    EXPECT_LT(stopped[0], 1.5);

    // 134 is a slow stop too; a fast stop halts at once.
    for (int command : {kSlowStopWithBoardEvent, kFastStop}) {
        SCOPED_TRACE(command);
        // Each move needs distance left when the stop comes: the first round heads back toward
        // target, the second toward kHome.
        ASSERT_EQ(result(kMove, jointMove(command == kFastStop ? kHome : target)), 0);
        std::this_thread::sleep_for(Millis(100));
        EXPECT_EQ(ret(command), 1);
        // A fast stop completes with event 44, a slow one with 6.
        const int done = command == kFastStop ? 44 : 6;
        EXPECT_EQ(eventsUntil(done, Millis(3000)), (std::vector<int>{1300, done}));
        EXPECT_EQ(state(), 0);
    }
}

TEST_F(SimMotion, PushesFollowTheMovingArm)
{
    startUp();
    std::string answer;
    ASSERT_TRUE(client.request(kEnableJointStatus, "", answer));
    ASSERT_TRUE(client.request(kEnableEndSpeed, "", answer));
    Joints target = kHome;
    target[1] = 0.4;
    ASSERT_EQ(result(kMove, jointMove(target)), 0);
    // fastest keeps the peak end speed, the pushed value divided by 1000; lastPosition follows
    // joint 1 from the pushes.
    double fastest = 0, lastPosition = kHome[1];
    bool moved = false;
    WireFrame frame;
    const auto end = Clock::now() + Millis(4000);
    while (client.readFrame(frame, Millis(remainingMs(end)))) {
        if (frame.command == kEndSpeedPush)
            fastest = std::max(fastest, parsed<comm::ProtoCommunicationGeneralData>(frame.payload).property1(0) / 1000.0);
        if (frame.command == kJointStatusPush) {
            auto status = parsed<common::ProtoRobotAllJointStatusResponse>(frame.payload);
            lastPosition = status.jointstatus(1).jointposj();
            // Only a position strictly between the start and 0.39 counts, so pushes sent before or
            // at arrival near 0.4 do not prove motion.
            moved = moved || (lastPosition > kHome[1] + 0.01 && lastPosition < 0.39);
        }
        // Reading stops at the arrival event 22 or when the 4 s run out.
        if (frame.command == kEvent && parsed<comm::ProtoCommunicationRobotEvent>(frame.payload).eventtype() == 22)
            break;
    }
    EXPECT_TRUE(moved) << "joint status pushed while moving";
    EXPECT_GT(fastest, 0.1) << "end speed in m/s";
}

TEST_F(SimMotion, TeachJoggingMovesOneJointUntilStopped)
{
    startUp();
    common::RobotTeachMove jog;
    *jog.mutable_move_profile() = jointProfile(0.5, 2.0);
    // JOINT3 jogs the joint at index 2, the one checked below.
    jog.mutable_move_profile()->set_teachmode(zarn::robot::movecondition::JOINT3);
    jog.mutable_move_profile()->set_circularlooptimes(0);  // negative direction
    jog.set_coordinatesystemtype(0);
    EXPECT_EQ(result(kTeachStart, jog.SerializeAsString()), 0);
    std::this_thread::sleep_for(Millis(300));
    EXPECT_EQ(result(kTeachStop, ""), 0);
    // Waits up to 100 times 10 ms for the ramp-down to end in idle before reading the joints.
    for (int i = 0; i < 100 && state() != 0; ++i) std::this_thread::sleep_for(Millis(10));
    const Joints after = joints();
    // After about 300 ms of jogging joint 2 must have dropped by more than 0.05 while every other
    // joint stays exactly at home.
    EXPECT_LT(after[2], kHome[2] - 0.05);
    for (int i : {0, 1, 3, 4, 5}) EXPECT_EQ(after[i], kHome[i]);
}

}  // namespace
