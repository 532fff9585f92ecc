/*
 * Launches the controller simulator as a child process through the shared harness. Each test talks
 * to it over its socket with the protobuf messages a real client would send, then checks answers,
 * pushed frames, events and the exit status. Each test gets its own simulator, from the fixture's
 * startSim or a local SimProcess, and opens one or more SimClient connections to it. request() is
 * used where only the answer matters. sendFrame, readFrame and waitFor are used where the order of
 * an answer and the frames after it is under test. waitEvent skips unrelated events until the
 * wanted type or a deadline.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "sim_harness.h"
#include "sim_messages.h"

using namespace simtest;
namespace comm = zarn::robot::communication;
namespace common = zarn::robot::common;

namespace {

// Command and event numbers as a client sees them on the wire.
enum : int {
    // These values go out as frame commands and are compared against WireFrame::command. kEvent is
    // the command on which robot events arrive, and kJointStatusPush and kJointAnglePush mark
    // pushed data frames, so they are read and never sent as requests.
    kLogin = 0, kEvent = 2, kJointStatusPush = 3, kEnableJointStatus = 4, kDisableJointStatus = 5,
    kEnableJointAngle = 8, kJointAnglePush = 7, kDiagnosisRealTime = 14, kDiagnosis = 15, kStartup = 16,
    kShutdown = 17, kReleaseBrake = 21, kCurrentState = 26, kSetTcp = 27, kGetTcp = 28,
    kCollisionCurrent = 36, kDeviceInfo = 38, kSetCollision = 40, kGetSafety = 61, kSetSafety = 62,
    kHandShake = 80, kJoint6Flag = 87, kPause = 91, kContinue = 92, kHeartbeat = 115, kJoint1Flag = 125,
};

// Most requests here answer with this generic response; every request expected to succeed asserts
// errorcode 0 on it.
comm::ProtoRobotCommonResponse commonResult(const std::string& bytes)
{
    return parsed<comm::ProtoRobotCommonResponse>(bytes);
}

comm::ProtoCommunicationRobotEvent eventOf(const WireFrame& frame)
{
    // Only the payload is decoded; the frame's command is not checked, so callers pass only frames
    // they already know carry kEvent.
    return parsed<comm::ProtoCommunicationRobotEvent>(frame.payload);
}

// The next robot event of `type`; other events on the way are dropped.
bool waitEvent(SimClient& client, int type, comm::ProtoCommunicationRobotEvent& event, Millis timeout)
{
    // The deadline is fixed once, so a stream of unrelated events cannot stretch the wait beyond
    // `timeout`; each waitFor gets remainingMs of that one deadline.
    const auto deadline = Clock::now() + timeout;
    WireFrame frame;
    while (client.waitFor(kEvent, frame, Millis(remainingMs(deadline)))) {
        // `event` is overwritten on every pass, so after a false return it holds the last
        // unrelated event read, or is untouched if none came, and must not be relied on.
        event = eventOf(frame);
        if (event.eventtype() == type)
            return true;
    }
    return false;
}

std::string loginPayload()
{
    // The simulator answers this login with a DH parameter response, not the generic one, as the
    // login tests parse it.
    comm::ProtoRequestLogin login;
    login.set_username("user");
    login.set_passwd("pass");
    return login.SerializeAsString();
}

// Fixture owning one simulator per test; startSim must run before connect(), which dereferences
// sim_, and every client connected through it reaches that same process.
class ControllerSim : public ::testing::Test {
protected:
    void startSim(const std::vector<std::string>& args = {})
    {
        // `args` become the simulator's command line, for example {"--push-hz", "100"}.
        sim_ = std::make_unique<SimProcess>(args);
        ASSERT_TRUE(sim_->ready()) << "simulator at " << simulatorPath() << " did not print its ready line";
    }

    void connect(SimClient& client)
    {
        ASSERT_TRUE(client.connect(sim_->port()));
    }

    std::unique_ptr<SimProcess> sim_;
};

TEST_F(ControllerSim, ReadyLineNamesAddressAndPort)
{
    startSim();
    EXPECT_EQ(sim_->readyLine(), "zarn-controller-sim: listening on 127.0.0.1:" + std::to_string(sim_->port()));
}

TEST_F(ControllerSim, LoginReportsRobotTypeAndItsNominalLengths)
{
    // Expected DH lengths per robot type; the type is a command-line option, so each case starts a
    // simulator of its own instead of using the fixture.
    struct Case {
        int type;
        double a3, a4, d1, d2, d5, d6;
    } cases[] = {
        {0, 0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094},
        {8, 0.48, 0.37, 0.163, 0.191, 0.1175, 0.1035},
    };
    for (const Case& c : cases) {
        // Both cases run inside one test, so the trace tags any failure with the robot type it
        // came from.
        SCOPED_TRACE(c.type);
        SimProcess sim({"--robot-type", std::to_string(c.type)});
        ASSERT_TRUE(sim.ready());
        SimClient client;
        ASSERT_TRUE(client.connect(sim.port()));
        std::string answer;
        ASSERT_TRUE(client.request(kLogin, loginPayload(), answer));
        const auto dh = parsed<common::ProtoResponseRobotDhParam>(answer);
        EXPECT_EQ(dh.errorinfo().errorcode(), 0);
        EXPECT_EQ(dh.robottype(), c.type);
        // EXPECT_DOUBLE_EQ allows only a few ULPs, so the answer must hold these exact double
        // constants, not merely agree to printed precision.
        EXPECT_DOUBLE_EQ(dh.dhparam().a3(), c.a3);
        EXPECT_DOUBLE_EQ(dh.dhparam().a4(), c.a4);
        EXPECT_DOUBLE_EQ(dh.dhparam().d1(), c.d1);
        EXPECT_DOUBLE_EQ(dh.dhparam().d2(), c.d2);
        EXPECT_DOUBLE_EQ(dh.dhparam().d5(), c.d5);
        EXPECT_DOUBLE_EQ(dh.dhparam().d6(), c.d6);
    }
}

TEST_F(ControllerSim, FullTurnFlagsAreGeneralDataBooleans)
{
    startSim();
    SimClient client;
    connect(client);
    std::string answer;
    // Each full-turn flag comes back as one boolean in property2 of a general-data message with a
    // single errorinfo entry; a fresh simulator reports joint 6 on and joint 1 off.
    ASSERT_TRUE(client.request(kJoint6Flag, "", answer));
    auto joint6 = parsed<comm::ProtoCommunicationGeneralData>(answer);
    ASSERT_EQ(joint6.property2_size(), 1);
    ASSERT_EQ(joint6.errorinfo_size(), 1);
    EXPECT_EQ(joint6.errorinfo(0).errorcode(), 0);
    EXPECT_TRUE(joint6.property2(0));

    ASSERT_TRUE(client.request(kJoint1Flag, "", answer));
    auto joint1 = parsed<comm::ProtoCommunicationGeneralData>(answer);
    ASSERT_EQ(joint1.property2_size(), 1);
    EXPECT_FALSE(joint1.property2(0));
}

TEST_F(ControllerSim, AnswersStateParameterSafetyAndHeartbeatRequests)
{
    startSim();
    SimClient client;
    connect(client);
    std::string answer;

    ASSERT_TRUE(client.request(kHeartbeat, "", answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);

    ASSERT_TRUE(client.request(kCurrentState, "", answer));
    auto state = parsed<comm::ProtoCommunicationGeneralData>(answer);
    ASSERT_EQ(state.property1_size(), 1);
    EXPECT_EQ(state.property1(0), 0);  // stopped

    ASSERT_TRUE(client.request(kDeviceInfo, "", answer));
    auto dev = parsed<common::ProtoResponseRobotDevInfo>(answer);
    ASSERT_EQ(dev.devinfo_size(), 1);
    // One joint version entry per joint, six in all.
    EXPECT_EQ(dev.devinfo(0).jointver_size(), 6);
    // Revisions from 3.1 on accept a safety configuration.
    EXPECT_GT(dev.devinfo(0).revision().at(1), '3');

    // Brakes cannot open on an unpowered arm.
    ASSERT_TRUE(client.request(kReleaseBrake, "", answer));
    EXPECT_NE(commonResult(answer).errorcode(), 0);

    comm::RobotTcpParam tcp;
    // The same TCP goes into both the autorun and the manual half; the read-back then checks
    // positionz from the first and payload from the second.
    for (comm::TcpParam* half : {tcp.mutable_paramautorun(), tcp.mutable_parammanual()}) {
        half->set_positionx(0.01f);
        half->set_positiony(0);
        half->set_positionz(0.1f);
        half->set_payload(2.5f);
    }
    ASSERT_TRUE(client.request(kSetTcp, tcp.SerializeAsString(), answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);
    ASSERT_TRUE(client.request(kGetTcp, "", answer));
    auto tcpBack = parsed<common::ProtoResponseRobotTcpParam>(answer);
    ASSERT_EQ(tcpBack.tcpparam_size(), 1);
    EXPECT_FLOAT_EQ(tcpBack.tcpparam(0).paramautorun().positionz(), 0.1f);
    EXPECT_FLOAT_EQ(tcpBack.tcpparam(0).parammanual().payload(), 2.5f);

    comm::ProtoCommunicationGeneralData collision;
    // Class 8 is written through a general-data message with type 1 and the value in property1,
    // then read back from the collision-current query.
    collision.set_type(1);
    collision.add_property1(8);
    ASSERT_TRUE(client.request(kSetCollision, collision.SerializeAsString(), answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);
    ASSERT_TRUE(client.request(kCollisionCurrent, "", answer));
    auto current = parsed<common::ProtoResponseRobotCollisionCurrent>(answer);
    ASSERT_EQ(current.collisioncurrent_size(), 1);
    EXPECT_EQ(current.collisioncurrent(0).collisionclass(), 8u);

    common::ProtoResponseRobotSafetyConfig safety;
    common::ProtoRobotSafetyConfig* cfg = safety.add_safetyconfig();
    // The six reduced joint speeds are 90 through 95, and the errorinfo is part of the request
    // message itself.
    for (int j = 0; j < 6; ++j)
        cfg->add_robotreducedconfigjointspeed(90 + j);
    cfg->set_robotreducedconfigtcpspeed(700);
    cfg->set_robotreducedconfigtcpforce(120);
    cfg->set_robotreducedconfigmomentum(20);
    cfg->set_robotreducedconfigpower(250);
    cfg->set_robotsafeguradresetconfig(1);
    cfg->set_robotoperationalmodeconfig(2);
    safety.mutable_errorinfo()->set_errorcode(0);
    safety.mutable_errorinfo()->set_errormsg("");
    ASSERT_TRUE(client.request(kSetSafety, safety.SerializeAsString(), answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);
    ASSERT_TRUE(client.request(kGetSafety, "", answer));
    auto safetyBack = parsed<common::ProtoResponseRobotSafetyConfig>(answer);
    ASSERT_EQ(safetyBack.safetyconfig_size(), 1);
    // Comparing serializations checks every configured field at once, so any field the simulator
    // drops or alters fails here.
    EXPECT_EQ(safetyBack.safetyconfig(0).SerializeAsString(), cfg->SerializeAsString());
}

TEST_F(ControllerSim, StartupShutdownAndHandshakeCompleteWithEventsOnEveryConnection)
{
    startSim();
    SimClient requester, observer;
    connect(requester);
    connect(observer);
    std::string answer;
    // A full round trip before the start-up means the observer's connection is already known to
    // the simulator when the completion event is broadcast.
    ASSERT_TRUE(observer.request(kHeartbeat, "", answer));  // observer is registered

    // The answer comes first, the completion event after it.
    ASSERT_TRUE(requester.sendFrame(kStartup, simtest::startupPayload({0.1f, 1.5f, true, true, 50000})));
    WireFrame frame;
    // readFrame instead of request(): the very next frame must be the answer, proving the event is
    // not sent ahead of it.
    ASSERT_TRUE(requester.readFrame(frame, Millis(1500)));
    ASSERT_EQ(frame.command, kStartup);
    EXPECT_EQ(commonResult(frame.payload).errorcode(), 0);
    // Time is taken after the answer, so the 50 ms lower bound shows the completion event is
    // delayed, not sent together with the answer.
    const auto sent = Clock::now();
    ASSERT_TRUE(requester.waitFor(kEvent, frame, Millis(2000)));
    EXPECT_GE(Clock::now() - sent, Millis(50));  // a start-up takes its time
    auto startupDone = eventOf(frame);
    EXPECT_EQ(startupDone.eventtype(), 20);
    EXPECT_EQ(startupDone.eventcode(), 2);  // working
    comm::ProtoCommunicationRobotEvent event;
    // After event 20 the requester also receives event 42; waitEvent skips anything arriving
    // between them.
    ASSERT_TRUE(waitEvent(requester, 42, event, Millis(1000)));
    EXPECT_EQ(event.eventcode(), 1);  // joint 6 full turn enabled
    // The observer sent no start-up, yet it receives event 20 too, so events reach every
    // connection.
    ASSERT_TRUE(waitEvent(observer, 20, event, Millis(2000)));

    ASSERT_TRUE(requester.request(kDiagnosis, "", answer));
    auto diagnosis = parsed<comm::ProtoCommunicationRobotDiagnosisInfo>(answer);
    ASSERT_EQ(diagnosis.robotdiagnosis_size(), 1);
    EXPECT_TRUE(diagnosis.robotdiagnosis(0).armpowerstatus());
    EXPECT_FALSE(diagnosis.robotdiagnosis(0).brakestuats());
    EXPECT_TRUE(diagnosis.robotdiagnosis(0).enablereadpose());
    // Equals the 50000 passed to startupPayload above.
    EXPECT_EQ(diagnosis.robotdiagnosis(0).robotmaxacc(), 50000);

    ASSERT_TRUE(requester.request(kHandShake, "", answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);
    // The handshake answers at once, and event 35 follows on the requester.
    ASSERT_TRUE(waitEvent(requester, 35, event, Millis(2000)));

    ASSERT_TRUE(requester.request(kShutdown, "", answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);
    // Shutdown likewise answers first and is followed by event 21, after which diagnosis reads arm
    // power off.
    ASSERT_TRUE(waitEvent(requester, 21, event, Millis(2000)));
    ASSERT_TRUE(requester.request(kDiagnosis, "", answer));
    EXPECT_FALSE(parsed<comm::ProtoCommunicationRobotDiagnosisInfo>(answer).robotdiagnosis(0).armpowerstatus());
}

TEST_F(ControllerSim, PauseAndContinueAnswerRetAndFollowWithTheirEvents)
{
    startSim();
    SimClient client;
    connect(client);

    // Sent raw so the test can assert that the answer, a move-function result with ret 1, is the
    // very next frame and event 45 the one right after it.
    ASSERT_TRUE(client.sendFrame(kPause));
    WireFrame frame;
    ASSERT_TRUE(client.readFrame(frame, Millis(1500)));
    ASSERT_EQ(frame.command, kPause);
    auto pause = parsed<common::ProtoRobotMoveFuncResult>(frame.payload);
    EXPECT_EQ(pause.ret(), 1);
    ASSERT_TRUE(client.readFrame(frame, Millis(1500)));
    ASSERT_EQ(frame.command, kEvent);
    EXPECT_EQ(eventOf(frame).eventtype(), 45);

    std::string answer;
    ASSERT_TRUE(client.request(kCurrentState, "", answer));
    EXPECT_EQ(parsed<comm::ProtoCommunicationGeneralData>(answer).property1(0), 2);  // paused

    ASSERT_TRUE(client.request(kContinue, "", answer));
    EXPECT_EQ(parsed<common::ProtoRobotMoveFuncResult>(answer).ret(), 1);
    // Continue after a pause also answers ret 1 and is followed by event 46.
    ASSERT_TRUE(client.waitFor(kEvent, frame, Millis(1500)));
    EXPECT_EQ(eventOf(frame).eventtype(), 46);

    // Nothing paused any more: complete at once, no event.
    ASSERT_TRUE(client.request(kContinue, "", answer));
    EXPECT_EQ(parsed<common::ProtoRobotMoveFuncResult>(answer).ret(), 2);
}

TEST_F(ControllerSim, JointStatusPushFollowsItsSwitchAtTheConfiguredRate)
{
    // At 100 Hz the 500 ms window below should hold about 50 pushes.
    startSim({"--push-hz", "100"});
    SimClient pushed, quiet;
    connect(pushed);
    connect(quiet);
    std::string answer;
    // The quiet connection turns joint angles on and joint status off, so it should receive only
    // angle pushes while the other connection streams status.
    ASSERT_TRUE(quiet.request(kEnableJointAngle, "", answer));
    ASSERT_TRUE(quiet.request(kDisableJointStatus, "", answer));

    ASSERT_TRUE(pushed.request(kEnableJointStatus, "", answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);
    int count = 0;
    const auto end = Clock::now() + Millis(500);
    WireFrame frame;
    // The loop ends when the window's time runs out. Every frame in it must be a status push;
    // request() has already consumed the enable answer.
    while (pushed.readFrame(frame, Millis(remainingMs(end)))) {
        ASSERT_EQ(frame.command, kJointStatusPush);
        // Only the first push is decoded in full, checking its six joint entries.
        if (count++ == 0) {
            auto status = parsed<common::ProtoRobotAllJointStatusResponse>(frame.payload);
            EXPECT_EQ(status.jointcount(), 6u);
            EXPECT_EQ(status.jointstatus_size(), 6);
        }
    }
    // 50 expected; generous bounds for a loaded machine.
    EXPECT_GE(count, 25);
    EXPECT_LE(count, 75);

    // After the switch's answer no further joint status arrives.
    ASSERT_TRUE(pushed.sendFrame(kDisableJointStatus));
    // Pushes already queued may still come before the disable answer; once that answer is read,
    // nothing may arrive within the next 150 ms.
    for (;;) {
        ASSERT_TRUE(pushed.readFrame(frame, Millis(1500)));
        if (frame.command == kDisableJointStatus)
            break;
        ASSERT_EQ(frame.command, kJointStatusPush);
    }
    EXPECT_FALSE(pushed.readFrame(frame, Millis(150)));

    // The other connection got only what it switched on.
    int angles = 0;
    const auto quietEnd = Clock::now() + Millis(100);
    // Drains the quiet connection for 100 ms: every frame must be an angle push, and at least one
    // must come.
    while (quiet.readFrame(frame, Millis(remainingMs(quietEnd)))) {
        EXPECT_EQ(frame.command, kJointAnglePush);
        ++angles;
    }
    EXPECT_GT(angles, 0);
}

TEST_F(ControllerSim, UnsupportedCommandsAreAnsweredWithAnError)
{
    startSim();
    SimClient client;
    connect(client);
    // A real command the simulator does not handle, an unused number, a large one and a negative
    // one. Each must get a nonzero error other than 4 and a message naming it; -3, for example,
    // gives "not supported by the simulator: command -3".
    for (int command : std::initializer_list<int>{kDiagnosisRealTime, 88, 500, -3}) {
        SCOPED_TRACE(command);
        std::string answer;
        ASSERT_TRUE(client.request(command, "", answer));
        auto result = commonResult(answer);
        EXPECT_NE(result.errorcode(), 0);
        EXPECT_NE(result.errorcode(), 4);
        EXPECT_EQ(result.errormsg(), "not supported by the simulator: command " + std::to_string(command));
    }
}

TEST_F(ControllerSim, MalformedInputIsAnsweredOrSkippedWithoutHarm)
{
    startSim();
    SimClient client;
    connect(client);
    std::string answer;

    // A payload that is no message of its command.
    ASSERT_TRUE(client.request(kSetCollision, std::string("\xff\xff\xff", 3), answer));
    EXPECT_NE(commonResult(answer).errorcode(), 0);
    // A value the arm does not accept.
    comm::ProtoCommunicationGeneralData collision;
    collision.set_type(1);
    // 8 was accepted in the parameter test; 99 must be refused.
    collision.add_property1(99);
    ASSERT_TRUE(client.request(kSetCollision, collision.SerializeAsString(), answer));
    EXPECT_NE(commonResult(answer).errorcode(), 0);

    // Bad end marker: answered with an error, not acted on.
    std::string bad = encodeWireFrame(kHeartbeat, "");
    // Only the final byte of an otherwise valid frame is changed.
    bad[bad.size() - 1] = 0x00;
    ASSERT_TRUE(client.sendRaw(bad));
    WireFrame frame;
    ASSERT_TRUE(client.readFrame(frame, Millis(1500)));
    // The answer still carries the heartbeat command, so the frame's command is taken even though
    // its end is rejected.
    EXPECT_EQ(frame.command, kHeartbeat);
    EXPECT_NE(commonResult(frame.payload).errorcode(), 0);

    // Garbage, a start marker with an absurd length and one with a too small
    // one: skipped, and the next frame is answered.
    std::string noise = "garbage\xee\xcc";
    noise += std::string("\xee\xcc\xff\xff\xff\xff\xff\x7f", 8);
    noise += std::string("\xee\xcc\xff\xff\x03\x00\x00\x00", 8);
    // (i * 37) & 0xff runs through all 256 byte values every 256 steps, so the junk contains every
    // byte including marker bytes.
    for (int i = 0; i < 5000; ++i)
        noise.push_back(static_cast<char>((i * 37) & 0xff));
    ASSERT_TRUE(client.sendRaw(noise));
    // A normal request after the noise must be answered, showing the stream resynchronised.
    ASSERT_TRUE(client.request(kHeartbeat, "", answer));
    EXPECT_EQ(commonResult(answer).errorcode(), 0);

    // A client that leaves in the middle of a frame does not disturb others.
    {
        SimClient leaver;
        connect(leaver);
        // Only the first 15 bytes of a login frame are sent; the client goes out of scope at the
        // block's end while the frame is incomplete.
        ASSERT_TRUE(leaver.sendRaw(encodeWireFrame(kLogin, loginPayload()).substr(0, 15)));
    }
    SimClient next;
    connect(next);
    // A new connection afterwards must still log in normally.
    ASSERT_TRUE(next.request(kLogin, loginPayload(), answer));
    EXPECT_EQ(parsed<common::ProtoResponseRobotDhParam>(answer).errorinfo().errorcode(), 0);
}

TEST_F(ControllerSim, StopsWithStatusZeroOnSigtermAndSigint)
{
    // Each signal gets a fresh simulator with a 500 Hz push running and a start-up whose event is
    // still due, so it must exit with status 0 within 3 s despite work in flight.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        SimProcess sim({"--push-hz", "500"});
        ASSERT_TRUE(sim.ready());
        SimClient client;
        ASSERT_TRUE(client.connect(sim.port()));
        std::string answer;
        ASSERT_TRUE(client.request(kEnableJointStatus, "", answer));
        ASSERT_TRUE(client.sendFrame(kStartup, simtest::startupPayload({0.1f, 1.5f, true, true, 50000})));  // an event still pending
        EXPECT_EQ(sim.stop(signal, Millis(3000)), 0);
    }
}

}  // namespace
