// Faults of the controller and of the connection, one table per kind of
// fault. Every case ends the same way: the documented code, no wait beyond
// its bound, robot event 27 exactly once when the connection was lost (never
// otherwise), no callback after logout, and a new login that works.
//
// Extending: a new family adds rows to answerRows() (its requests), to
// waitRows() (its waits) or to streamRows(); the bodies stay as they are.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

#include "io/robotioservice.h"
#include "logcapture.h"
#include "motion/robotmoveservice.h"
#include "posefiles.h"
#include "reliabilityrig.h"
#include "robotcommunication.pb.h"
#include "tempfile.h"

using namespace zarn_reliability;
using zarn_test::encodeFrame;
using zarn_test::Frame;
using zarn_test::FrameOptions;
using zarn_test::Replies;
using zarn_test::Reply;
namespace zt = zarn_test;

namespace {

const int kReleaseBrake = 21;
const int kMove = 22;
const int kArrival = 22;  // robot event: the move reached its target
// A posture clear of singularities and joint limits.
const double kHome[6] = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};

// ProtoCommunicationRobotDiagnosisIOData: the answer of the tool supply-code read.
Bytes digitalPointsAnswer(const std::vector<std::array<unsigned, 3>>& points)
{
    zarn::robot::communication::ProtoCommunicationRobotDiagnosisIOData m;
    m.set_type(0);
    for (const auto& p : points) {
        auto* d = m.add_iodesc();
        d->set_addr(p[0]);
        d->set_type(p[1]);
        d->set_value(p[2]);
    }
    auto* info = m.add_errorinfo();
    info->set_errorcode(0);
    info->set_errormsg("");
    return zt::serialize(m);
}

// ProtoCommunicationIntVectorResponse: the answer of the conveyor encoder read.
Bytes intListAnswer(const std::vector<int>& values)
{
    zarn::robot::communication::ProtoCommunicationIntVectorResponse m;
    m.set_num(static_cast<int>(values.size()));
    for (int v : values) m.add_value(v);
    m.mutable_errorinfo()->set_errorcode(0);
    m.mutable_errorinfo()->set_errormsg("");
    return zt::serialize(m);
}

/* ------------------------------------------------------------------ */
/* A facade with a controller of its own                                */
/* ------------------------------------------------------------------ */

struct Station {
    FakeController fake;
    ServiceInterface robot;
    CallbackRecorder seen;

    Station()
    {
        rescript();
        seen.attach(robot);  // while disconnected: the push switches fail fast, the callbacks stay
    }
    void rescript()
    {
        fake.clearScript();
        scriptLogin(fake);
        fake.respond(kReleaseBrake, zt::commonResult(0));
    }
    int login() { return robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"); }

    // The common end of a case: event 27 `lost` times (0 or 1), nothing after logout.
    void finish(int lost)
    {
        if (lost > 0) {
            EXPECT_TRUE(seen.waitForDisconnectEvents(lost, 3s));
        }
        EXPECT_EQ(robot.robotServiceLogout(), 0);
        seen.markLoggedOut();
        // Logout hands over what had arrived before it, so the count is final.
        EXPECT_EQ(seen.disconnectEvents(), lost);
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(seen.afterLogout(), 0);
        seen.reset();
        rescript();
    }
    // A new login and a request work, and their logout raises no event 27.
    void expectUsableAgain()
    {
        ASSERT_EQ(login(), 0);
        EXPECT_EQ(robot.robotServiceReleaseBrake(), 0);
        finish(0);
    }
};

/* ------------------------------------------------------------------ */
/* The peer closes at every byte of an answer or a push                 */
/* ------------------------------------------------------------------ */

struct AnswerRow {
    const char* name;
    int command;
    Bytes answer;
    std::function<int(ServiceInterface&)> call;
};

std::vector<AnswerRow> answerRows()
{
    return {
        {"release brake (result only)", kReleaseBrake, zt::commonResult(0),
         [](ServiceInterface& r) { return r.robotServiceReleaseBrake(); }},
        {"work mode (content)", 34, zt::generalData({1}, {}, 0),
         [](ServiceInterface& r) {
             zr::RobotWorkMode mode = zr::RobotModeSimulator;
             return r.robotServiceGetRobotWorkMode(mode);
         }},
        {"joint angles (content)", 10, zt::jointAnglesMessage({0.1, -0.2, 1.3, 0.4, 1.5, 0.6}),
         [](ServiceInterface& r) {
             zr::JointParam joints;
             return r.robotServiceGetJointAngleInfo(joints);
         }},
        {"joint move (motion, result only)", kMove, zt::commonResult(0),
         [](ServiceInterface& r) {
             double q[6];
             std::copy(kHome, kHome + 6, q);
             return r.robotServiceJointMove(q, false);
         }},
        {"tool supply code (IO, content)", 52, digitalPointsAnswer({{0, 2, 2}}),
         [](ServiceInterface& r) {
             zr::ToolPowerType code = zr::OUT_0V;
             return r.robotServiceGetToolPowerVoltageType(code);
         }},
        {"conveyor encoder (peripheral, content)", 104, intListAnswer({123456}),
         [](ServiceInterface& r) {
             int value = 0;
             return r.robotServiceGetConveyorEncoderVal(value);
         }},
    };
}

struct PushRow {
    const char* name;
    int type;
    Bytes payload;
    std::function<int(const CallbackRecorder&)> delivered;
};

std::vector<PushRow> pushRows()
{
    return {
        {"robot event", kEventPush, zt::robotEvent(1500, 7, "controller event"),
         [](const CallbackRecorder& r) { return r.countEvents(1500); }},
        {"joint status", kJointStatusPush, zt::jointStatusMessage(6, 3),
         [](const CallbackRecorder& r) { return r.jointStatusCount(); }},
        {"joint angles", kJointAnglePush, zt::jointAnglesMessage({0.1, -0.2, 1.3, 0.4, 1.5, 0.6}),
         [](const CallbackRecorder& r) { return r.waypointCount(); }},
        {"end speed", kEndSpeedPush, zt::generalData({1250}),
         [](const CallbackRecorder& r) { return static_cast<int>(r.endSpeeds().size()); }},
        {"MoveP progress", kMovepPush, zt::generalData({4}),
         [](const CallbackRecorder& r) { return r.movepCount(); }},
    };
}

// Each case needs a connection of its own (the peer ends it), and a login
// takes 300 ms: the cases are spread over stations that run side by side.
const int kStations = 12;

TEST(FaultInjection, PeerClosesAtEveryByteOfAnAnswer)
{
    struct Case {
        const AnswerRow* row;
        Bytes frame;
        std::size_t cut;  // bytes written before the close; frame.size(): no close
    };
    const std::vector<AnswerRow> rows = answerRows();
    std::vector<Case> cases;
    for (const AnswerRow& row : rows) {
        const Bytes frame = encodeFrame(row.command, row.answer);
        for (std::size_t cut = 0; cut <= frame.size(); ++cut) cases.push_back({&row, frame, cut});
    }

    std::vector<std::unique_ptr<Station>> stations;
    for (int i = 0; i < kStations; ++i) stations.emplace_back(new Station);
    forEachInParallel(static_cast<int>(cases.size()), kStations, [&](int w, int i) {
        Station& s = *stations[w];
        const Case& c = cases[i];
        const bool whole = c.cut == c.frame.size();
        SCOPED_TRACE(std::string(c.row->name) + ", cut after " + std::to_string(c.cut) + " bytes");
        ASSERT_EQ(s.login(), 0);
        const Bytes sent = c.frame.substr(0, c.cut);
        s.fake.respondWith(c.row->command, [sent, whole](const Frame&) {
            return whole ? Replies{Reply::rawBytes(sent)} : Replies{Reply::rawBytes(sent), Reply::closeConnection()};
        });
        const auto start = Clock::now();
        EXPECT_EQ(c.row->call(s.robot), whole ? 0 : 10004);
        // Before the link woke its waits this sat out the 1.5 s answer deadline.
        EXPECT_LT(Clock::now() - start, 1000ms);
        s.finish(whole ? 0 : 1);
    });
    for (auto& s : stations) s->expectUsableAgain();
}

TEST(FaultInjection, PeerClosesAtEveryByteOfAPush)
{
    struct Case {
        const PushRow* row;
        Bytes frame;
        std::size_t cut;
    };
    const std::vector<PushRow> rows = pushRows();
    std::vector<Case> cases;
    for (const PushRow& row : rows) {
        const Bytes frame = encodeFrame(row.type, row.payload);
        for (std::size_t cut = 0; cut <= frame.size(); ++cut) cases.push_back({&row, frame, cut});
    }

    std::vector<std::unique_ptr<Station>> stations;
    for (int i = 0; i < kStations; ++i) stations.emplace_back(new Station);
    forEachInParallel(static_cast<int>(cases.size()), kStations, [&](int w, int i) {
        Station& s = *stations[w];
        const Case& c = cases[i];
        const bool whole = c.cut == c.frame.size();
        SCOPED_TRACE(std::string(c.row->name) + ", cut after " + std::to_string(c.cut) + " bytes");
        ASSERT_EQ(s.login(), 0);
        ASSERT_TRUE(s.fake.sendRaw(c.frame.substr(0, c.cut)) || c.cut == 0);
        if (whole) {
            EXPECT_TRUE(s.seen.waitFor([&c](const CallbackRecorder& r) { return c.row->delivered(r) == 1; }, 3s));
        } else {
            s.fake.closeClient();
            EXPECT_TRUE(s.seen.waitForDisconnectEvents(1, 3s));
        }
        EXPECT_EQ(c.row->delivered(s.seen), whole ? 1 : 0);
        s.finish(whole ? 0 : 1);
    });
    for (auto& s : stations) s->expectUsableAgain();
}

/* ------------------------------------------------------------------ */
/* Broken and unusual byte streams on a live connection                 */
/* ------------------------------------------------------------------ */

Bytes startMarker()
{
    return zt::hex("ee cc ff ff");
}

Bytes withInserted(const Bytes& frame, std::size_t at, const Bytes& garbage)
{
    return frame.substr(0, at) + garbage + frame.substr(at);
}

// A 4 MiB end-speed push: a valid message followed by an unknown field that
// fills the frame to a length field of exactly the receive buffer's size.
Bytes largestEndSpeedPush(int millimetresPerSecond)
{
    const std::size_t payloadSize = 4194304 - 12;
    Bytes payload = zt::generalData({millimetresPerSecond});
    const std::size_t fieldHeader = 2 + 4;  // tag of field 1000 (2 bytes), 4-byte varint length
    const std::size_t filler = payloadSize - payload.size() - fieldHeader;
    payload += zt::hex("c2 3e");  // field 1000, length-delimited
    std::size_t n = filler;
    for (int i = 0; i < 3; ++i, n >>= 7) payload.push_back(static_cast<char>(0x80 | (n & 0x7f)));
    payload.push_back(static_cast<char>(n & 0x7f));
    payload.append(filler, 'z');
    return encodeFrame(kEndSpeedPush, payload);
}

struct StreamRow {
    const char* name;
    std::function<void(FakeController&)> send;
    std::vector<double> mustArrive;  // end speeds, in this order
    std::size_t extraAllowed;        // other values a corrupted frame may yield
    const char* logLine;             // nullptr: none required
};

std::vector<StreamRow> streamRows()
{
    auto raw = [](Bytes bytes) { return [bytes](FakeController& f) { f.sendRaw(bytes); }; };
    const Bytes two = endSpeedPush(2000);
    const std::size_t payloadStart = 12;
    const std::size_t checkAt = two.size() - 8;

    std::vector<StreamRow> rows = {
        {"garbage before a frame", raw(zt::hex("00 01 02 ee cc ff") + endSpeedPush(1000)), {1.0}, 0,
         "sdk communication log: Recv Header error."},
        {"garbage between frames", raw(endSpeedPush(1000) + zt::hex("de ad be ef ee") + two), {1.0, 2.0}, 0, nullptr},
        {"garbage inside the start marker", raw(endSpeedPush(1000) + withInserted(two, 2, zt::hex("00")) +
                                                endSpeedPush(3000)),
         {1.0, 3.0}, 0, nullptr},
        {"garbage inside the payload", raw(endSpeedPush(1000) + withInserted(two, payloadStart + 2, zt::hex("99 98 97")) +
                                           endSpeedPush(3000)),
         {1.0, 3.0}, 1, nullptr},
        {"garbage before the check field", raw(endSpeedPush(1000) + withInserted(two, checkAt, zt::hex("77 66 55")) +
                                               endSpeedPush(3000)),
         {1.0, 2.0, 3.0}, 0, nullptr},
        {"length field 0", raw(startMarker() + zt::le32(0) + endSpeedPush(3000)), {3.0}, 0,
         "sdk communication log: Invalid frame length:0, frame dropped."},
        {"length field 11", raw(startMarker() + zt::le32(11) + Bytes(11, '\0') + endSpeedPush(3000)), {3.0}, 0, nullptr},
        {"length field 12 (no payload)", raw(encodeFrame(kEndSpeedPush, "") + endSpeedPush(3000)), {3.0}, 0,
         "sdk log: Resolve realtime end speed info failed."},
        {"length field 4194304 (the whole receive buffer)", raw(largestEndSpeedPush(4000) + endSpeedPush(3000)),
         {4.0, 3.0}, 0, nullptr},
        {"length field 4194305", raw(startMarker() + zt::le32(4194305) + Bytes(8, 'x') + endSpeedPush(3000)), {3.0}, 0,
         "sdk communication log: Invalid frame length:4194305, frame dropped."},
        {"length field 0xFFFFFFFF", raw(startMarker() + zt::le32(0xFFFFFFFFu) + Bytes(8, 'x') + endSpeedPush(3000)),
         {3.0}, 0, "sdk communication log: Invalid frame length:4294967295, frame dropped."},
        {"wrong check field", raw([] {
             FrameOptions o;
             o.check = {0x12, 0x34, 0x56, 0x78};
             return encodeFrame(kEndSpeedPush, zt::generalData({5000}), o);
         }()),
         {5.0}, 0, nullptr},
        {"wrong end marker", raw([] {
             FrameOptions o;
             o.end = {0x00, 0x00, 0x00, 0x00};
             return encodeFrame(kEndSpeedPush, zt::generalData({5000}), o) + endSpeedPush(3000);
         }()),
         {5.0, 3.0}, 0, nullptr},
        {"a frame in one-byte writes",
         [](FakeController& f) { f.sendRawInPieces(endSpeedPush(6000), 1, std::chrono::microseconds(300)); }, {6.0}, 0,
         nullptr},
    };

    // 10,000 frames in one write arrive complete and in order.
    Bytes burst;
    std::vector<double> burstValues;
    for (int i = 1; i <= 10000; ++i) {
        burst += endSpeedPush(i);
        burstValues.push_back(i / 1000.0);
    }
    rows.push_back({"a burst of 10,000 frames in one write", raw(burst), burstValues, 0, nullptr});
    return rows;
}

// True when `want` appears in `got` in order with at most `extra` other values.
bool arrivedInOrder(const std::vector<double>& got, const std::vector<double>& want, std::size_t extra)
{
    std::size_t matched = 0;
    for (double v : got)
        if (matched < want.size() && v == want[matched]) ++matched;
    return matched == want.size() && got.size() <= want.size() + extra;
}

TEST(FaultInjection, BrokenStreamsAreSkippedAndTheLinkStaysUp)
{
    Station s;
    for (const StreamRow& row : streamRows()) {
        SCOPED_TRACE(row.name);
        zt::LogCapture log;
        ASSERT_EQ(s.login(), 0);
        row.send(s.fake);
        EXPECT_TRUE(s.seen.waitForEndSpeeds(row.mustArrive.size(), 10s));
        std::this_thread::sleep_for(50ms);  // a wrongly delivered extra frame would show now
        EXPECT_TRUE(arrivedInOrder(s.seen.endSpeeds(), row.mustArrive, row.extraAllowed))
            << "got " << s.seen.endSpeeds().size() << " values";
        if (row.logLine != nullptr) {
            EXPECT_TRUE(log.contains(row.logLine)) << row.logLine;
        }
        bool up = false;
        s.robot.robotServiceGetConnectStatus(up);
        EXPECT_TRUE(up);
        EXPECT_EQ(s.robot.robotServiceReleaseBrake(), 0);
        s.finish(0);
    }
    s.expectUsableAgain();
}

/* ------------------------------------------------------------------ */
/* Silent, late and confused peers                                      */
/* ------------------------------------------------------------------ */

const int kWorkMode = 34;
const int kCurrentState = 26;

int readWorkMode(ServiceInterface& robot, int& mode)
{
    zr::RobotWorkMode m = zr::RobotModeSimulator;
    const int rc = robot.robotServiceGetRobotWorkMode(m);
    mode = static_cast<int>(m);
    return rc;
}

TEST(FaultInjection, SilentPeerTimesOutAndTheNextRequestWorks)
{
    Station s;
    ASSERT_EQ(s.login(), 0);
    int mode = -1;
    const auto start = Clock::now();
    EXPECT_EQ(readWorkMode(s.robot, mode), 10007);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 1400ms);
    EXPECT_LT(took, 3000ms);
    s.fake.respond(kWorkMode, zt::generalData({2}, {}, 0));
    EXPECT_EQ(readWorkMode(s.robot, mode), 0);
    EXPECT_EQ(mode, 2);
    s.finish(0);
    s.expectUsableAgain();
}

// 1.4 s is 100 ms inside the 1.5 s deadline; on a loaded machine scheduling
// alone can eat that margin, so the case may take up to three attempts.
TEST(FaultInjection, AnswerAfter1400msIsInTime)
{
    Station s;
    ASSERT_EQ(s.login(), 0);
    s.fake.respondWith(kWorkMode, [](const Frame&) { return Replies{Reply(kWorkMode, zt::generalData({1}, {}, 0), 1400ms)}; });
    int rc = -1;
    int mode = -1;
    for (int attempt = 0; attempt < 3 && rc != 0; ++attempt) {
        rc = readWorkMode(s.robot, mode);
        if (rc != 0) std::this_thread::sleep_for(300ms);  // let a late answer land before the next try
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(mode, 1);
    s.finish(0);
    s.expectUsableAgain();
}

TEST(FaultInjection, AnswerAfter1600msTimesOutAndIsNotTakenForTheNextOne)
{
    Station s;
    ASSERT_EQ(s.login(), 0);
    s.fake.respondWith(kWorkMode, [](const Frame&) { return Replies{Reply(kWorkMode, zt::generalData({1}, {}, 0), 1600ms)}; });
    int mode = -1;
    const auto start = Clock::now();
    EXPECT_EQ(readWorkMode(s.robot, mode), 10007);
    EXPECT_LT(Clock::now() - start, 1600ms + 1000ms);
    std::this_thread::sleep_for(500ms);  // the late answer lands in the slot meanwhile
    s.fake.respond(kWorkMode, zt::generalData({2}, {}, 0));
    EXPECT_EQ(readWorkMode(s.robot, mode), 0);
    EXPECT_EQ(mode, 2);
    s.finish(0);
    s.expectUsableAgain();
}

TEST(FaultInjection, AnswerOfTheWrongCommandTypeIsNotTaken)
{
    Station s;
    ASSERT_EQ(s.login(), 0);
    // Work mode answered as if it were the current state.
    s.fake.respondWith(kWorkMode, [](const Frame&) { return Replies{Reply(kCurrentState, zt::generalData({1}, {}, 0))}; });
    int mode = -1;
    EXPECT_EQ(readWorkMode(s.robot, mode), 10007);
    EXPECT_EQ(mode, static_cast<int>(zr::RobotModeSimulator));
    // The stray answer waits in its slot; the next state request clears it first.
    s.fake.respond(kCurrentState, zt::generalData({2}, {}, 0));
    zr::RobotState state = zr::RobotStopped;
    EXPECT_EQ(s.robot.robotServiceGetRobotCurrentState(state), 0);
    EXPECT_EQ(static_cast<int>(state), 2);
    s.finish(0);
    s.expectUsableAgain();
}

/* ------------------------------------------------------------------ */
/* A lost connection ends every wait within 100 ms                      */
/* ------------------------------------------------------------------ */

// The waits are reached through the controller link, which every service
// family sends through; a family's rows construct its service on the link.
typedef RobotControlServices WaitLink;

struct WaitRow {
    const char* name;
    int command;
    std::optional<Bytes> answer;  // none: the peer closes before answering
    bool reset;                   // a reset instead of an orderly close
    std::function<int(RobotControlServices&)> call;
    int arrivalsFirst = 0;  // moves of `command` that arrive (event 22) before the one the close cuts
};

int startupWaiting(RobotControlServices& link)
{
    RobotTcpParam tcp;
    std::memset(&tcp, 0, sizeof(tcp));
    zr::ROBOT_SERVICE_STATE result = zr::ROBOT_SERVICE_READY;
    return link.robotStartupService(tcp, 6, true, true, 0, result, true);
}

// Joint moves of the motion family, blocking until their arrival event.
int blockingJointMove(RobotControlServices& link)
{
    RobotMoveService motion(&link);
    return motion.robotJointMove(kHome, true);
}

// Out along x from the home pose, 21 poses: one MoveP segment after the move to the first pose.
const char* poseTrackFile()
{
    static const std::unique_ptr<zt::TempFile> file = [] {
        ServiceInterface robot;
        zr::ToolInEndDesc tool;
        ServiceInterface::initToolInEndDescDataType(tool);
        std::vector<std::array<double, 3>> offsets;
        zt::appendLine(offsets, {0, 0, 0}, {10, 0, 0}, 20, true);
        return std::unique_ptr<zt::TempFile>(
            new zt::TempFile(zt::posePath(zt::toolPoseAt(robot, kHome, tool), offsets)));
    }();
    return file->c_str();
}

int poseFileTrack(RobotControlServices& link)
{
    RobotMoveService motion(&link);
    zr::ToolInEndDesc tool;
    ServiceInterface::initToolInEndDescDataType(tool);
    return motion.moveSorvikTrack(poseTrackFile(), kHome, tool);
}

std::vector<WaitRow> waitRows()
{
    typedef CommunicationMateType CMT;
    auto moveControl = [](int type) {
        return [type](RobotControlServices& l) {
            return l.robotMoveControlService(static_cast<CMT::CommunicationCommandType>(type));
        };
    };
    return {
        {"an answer (1.5 s)", 10, std::nullopt, false,
         [](RobotControlServices& l) {
             zr::JointParam joints;
             return l.getCurrentJointAngle(joints);
         }},
        {"start-up (60 s)", 16, zt::commonResult(0), false, startupWaiting},
        {"start-up, peer resets", 16, zt::commonResult(0), true, startupWaiting},
        {"shutdown (30 s)", 17, zt::commonResult(0), false, [](RobotControlServices& l) { return l.robotShutdownService(true); }},
        {"handshake (30 s)", 80, zt::commonResult(0), false, [](RobotControlServices& l) { return l.robotHandShakeService(true); }},
        {"slow stop (4 s)", 89, zt::moveControlAnswer(1), false, moveControl(89)},
        {"fast stop (4 s)", 90, zt::moveControlAnswer(1), false, moveControl(90)},
        {"pause (4 s)", 91, zt::moveControlAnswer(1), false, moveControl(91)},
        {"continue (4 s)", 92, zt::moveControlAnswer(3), false, moveControl(92)},
        {"slow stop with board event (4 s)", 134, zt::moveControlAnswer(1), false, moveControl(134)},
        {"blocking joint move (no bound)", kMove, zt::commonResult(0), false, blockingJointMove},
        {"pose-file track, MoveP segment", kMove, zt::commonResult(0), false, poseFileTrack, 1},
        // The tool setters read the configuration back three times, 150 ms apart.
        {"tool supply, in the read-back pause", 53, zt::commonResult(0), false,
         [](RobotControlServices& l) { return RobotIoService(&l).setToolPowerVoltageType(zr::OUT_24V); }},
        {"tool supply, in the read-back", 52, std::nullopt, false,
         [](RobotControlServices& l) { return RobotIoService(&l).setToolPowerVoltageType(zr::OUT_12V); }},
        {"tool IO direction, in the read-back", 57, std::nullopt, false,
         [](RobotControlServices& l) {
             return RobotIoService(&l).setToolDigitalIOType(zr::TOOL_DIGITAL_IO_1, zr::TOOL_IO_OUT);
         }},
        {"tool supply and directions, in the read-back", 52, std::nullopt, true,
         [](RobotControlServices& l) {
             return RobotIoService(&l).setToolPowerTypeAndDigitalIOType(zr::OUT_24V, zr::TOOL_IO_IN, zr::TOOL_IO_OUT,
                                                                        zr::TOOL_IO_IN, zr::TOOL_IO_OUT);
         }},
    };
}

// Runs per row; the bound is checked on the median so that one descheduled
// run on a loaded machine does not decide it, and every run stays far below
// the wait's own bound.
const int kRunsPerRow = 5;

TEST(FaultInjection, LostConnectionEndsEveryWaitWithin100ms)
{
    FakeController fake;
    WaitLink link;
    CallbackRecorder seen;
    seen.attach(link);
    zr::RobotType type = zr::RobotType_0;
    zr::RobotDhPara dh = {};

    for (const WaitRow& row : waitRows()) {
        SCOPED_TRACE(row.name);
        std::vector<std::chrono::microseconds> latencies;
        for (int run = 0; run < kRunsPerRow; ++run) {
            fake.clearScript();
            scriptLogin(fake);
            // The requests before the one that waits (the tool setters' own) are accepted.
            fake.setFallback([](const Frame& f) { return Replies{Reply(f.commandType, zt::commonResult(0))}; });
            ASSERT_EQ(link.loginService("127.0.0.1", fake.port(), "u", "p", type, dh), 0);
            const std::optional<Bytes> answer = row.answer;
            const int command = row.command;
            const bool reset = row.reset;
            const int arrivalsFirst = row.arrivalsFirst;
            auto requests = std::make_shared<std::atomic<int>>(0);
            // The close comes a little after the answer, once the caller waits for its event.
            fake.respondWith(command, [answer, command, reset, arrivalsFirst, requests](const Frame&) {
                Replies replies;
                if (answer) replies.push_back(Reply(command, *answer));
                if (requests->fetch_add(1) < arrivalsFirst) {
                    replies.push_back(Reply(kEventPush, zt::robotEvent(kArrival, 0, "arrived"), 20ms));
                    return replies;
                }
                replies.push_back(Reply::closeConnection(reset, 30ms));
                return replies;
            });
            EXPECT_EQ(row.call(link), 10004);
            const auto returned = Clock::now();
            latencies.push_back(std::chrono::duration_cast<std::chrono::microseconds>(returned - fake.lastCloseTime()));
            EXPECT_LT(latencies.back(), 1000ms);

            EXPECT_TRUE(seen.waitForDisconnectEvents(1, 3s));
            EXPECT_EQ(link.logoutService(), 0);
            seen.markLoggedOut();
            EXPECT_EQ(seen.disconnectEvents(), 1);
            std::this_thread::sleep_for(10ms);
            EXPECT_EQ(seen.afterLogout(), 0);
            seen.reset();
        }
        EXPECT_LT(median(latencies), 100ms);
        std::printf("[ figures  ] %-46s close-to-return median %6lld us, max %6lld us\n", row.name,
                    static_cast<long long>(median(latencies).count()),
                    static_cast<long long>(std::max_element(latencies.begin(), latencies.end())->count()));
    }

    // The link takes a new login and answers again.
    fake.clearScript();
    scriptLogin(fake);
    fake.respond(kReleaseBrake, zt::commonResult(0));
    ASSERT_EQ(link.loginService("127.0.0.1", fake.port(), "u", "p", type, dh), 0);
    EXPECT_EQ(link.rootReleaseBrake(), 0);
    link.logoutService();
    EXPECT_EQ(seen.disconnectEvents(), 0);
}

TEST(FaultInjection, LogoutEndsTheWaitsOfOtherThreads)
{
    FakeController fake;
    WaitLink link;
    CallbackRecorder seen;
    seen.attach(link);
    zr::RobotType type = zr::RobotType_0;
    zr::RobotDhPara dh = {};
    std::vector<std::chrono::microseconds> latencies;
    for (int run = 0; run < 3; ++run) {
        fake.clearScript();
        scriptLogin(fake);
        fake.respond(16, zt::commonResult(0));  // accepted; the start-up event never comes
        ASSERT_EQ(link.loginService("127.0.0.1", fake.port(), "u", "p", type, dh), 0);
        auto waiting = std::async(std::launch::async, [&link] {
            const int rc = startupWaiting(link);
            return std::make_pair(rc, Clock::now());
        });
        ASSERT_TRUE(fake.waitForCommand(16, 2s).has_value());
        std::this_thread::sleep_for(50ms);
        const auto logoutAt = Clock::now();
        EXPECT_EQ(link.logoutService(), 0);
        ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
        const auto outcome = waiting.get();
        EXPECT_EQ(outcome.first, 10004);
        latencies.push_back(std::chrono::duration_cast<std::chrono::microseconds>(outcome.second - logoutAt));
        // A logout is no lost connection: no event 27.
        EXPECT_EQ(seen.disconnectEvents(), 0);
    }
    EXPECT_LT(median(latencies), 100ms);
    std::printf("[ figures  ] logout-to-return median %lld us\n", static_cast<long long>(median(latencies).count()));
}

}  // namespace
