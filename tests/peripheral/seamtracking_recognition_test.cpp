// Seam-tracking and recognition parameters against the scripted controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "logcapture.h"
#include "peripheraltestsupport.h"
#include "robotcommon.pb.h"
#include "serviceinterface.h"

using namespace zarn_test;
using namespace std::chrono_literals;
namespace zr = zarn_robot_namespace;
namespace pm = zarn::robot::common;

namespace {

// Each test starts from a logged-in session whose login answers and login frames have been
// cleared, so each script and frame list holds only what that test sets up and sends.
class SeamAndRecognitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The login waits for answers to commands 0, 87 and 125, so they must be scripted before
        // the login is called.
        scriptLogin(fake);
        ASSERT_EQ(robot.robotServiceLogin("127.0.0.1", fake.port(), "u", "p"), 0);
        // Without this clearing, the login's frames would be counted in runSendRows'
        // exactly-one-frame check, and leftover login answers could be matched by later requests.
        fake.clearScript();
        fake.clearFrames();
    }

    // Waits up to one second for a request of the given command type. If none arrives, an
    // expectation fails and an empty payload is returned, so the callers' parsers still get bytes
    // to read.
    Bytes sentPayload(int type)
    {
        auto frame = fake.waitForCommand(type, 1s);
        EXPECT_TRUE(frame.has_value()) << "no request " << type;
        return frame ? frame->payload : Bytes();
    }

    FakeController fake;
    ServiceInterface robot;
};

// Zeroes the whole record before filling it, so unset fields are always 0. For base 0.4 the
// position is (0.4, 0.5, 0.6) and the joints are 0.40 to 0.45.
zr::wayPoint_S waypoint(double base)
{
    zr::wayPoint_S w;
    std::memset(&w, 0, sizeof(w));
    w.cartPos = {base, base + 0.1, base + 0.2};
    w.orientation = {1, 0, 0, 0};
    for (int j = 0; j < 6; ++j) w.jointpos[j] = base + 0.01 * j;
    return w;
}

// trackEnable is true and paraChanged is false, so one record shows both boolean values on the
// wire (1 and 0). The error (0.001, -0.002, 0.0005) mixes signs.
zr::SeamTracking sampleSeam()
{
    zr::SeamTracking s;
    std::memset(&s, 0, sizeof(s));
    s.trackEnable = true;
    s.currentRoadPoint = waypoint(0.3);
    s.nextRoadPoint = waypoint(0.4);
    s.timeInterval = 8;
    s.currentPosError[0] = 0.001;
    s.currentPosError[1] = -0.002;
    s.currentPosError[2] = 0.0005;
    s.maxVel = 0.25;
    s.maxAcc = 1.5;
    s.paraChanged = false;
    return s;
}

// Fills all 256 data bytes with fill + i, truncated to a byte, whatever the count is, so a sender
// that read past dataLen would be caught. With fill 3, byte 253 is 0 and byte 255 is 2.
zr::RobotRecongnitionParam recognition(uint8_t kind, uint8_t count, uint8_t fill)
{
    zr::RobotRecongnitionParam p;
    std::memset(&p, 0, sizeof(p));
    p.type = kind;
    p.dataLen = count;
    for (int i = 0; i < 256; ++i) p.data[i] = static_cast<uint8_t>(fill + i);
    return p;
}

TEST_F(SeamAndRecognitionTest, SettersSendTheirParameters)
{
    const zr::SeamTracking seam = sampleSeam();
    // Count 0 with non-zero data bytes: the row checks that none of these bytes is sent.
    const zr::RobotRecongnitionParam empty = recognition(9, 0, 1);
    // Kind 7, count 4, data 0, 200, 255, 3, ...; the expected list is kind, count, then exactly
    // those four bytes.
    zr::RobotRecongnitionParam bytes = recognition(7, 4, 0);
    bytes.data[1] = 200;
    bytes.data[2] = 255;
    // Kind and count both 255, so the full 255-byte block is sent. The 256th byte of the record
    // (value 2) must not appear.
    const zr::RobotRecongnitionParam full = recognition(255, 255, 3);
    std::vector<int> fullList{255, 255};
    // Mirrors the record's data: 3 + i truncated to a byte, so the tail runs 254, 255, 0, 1.
    for (int i = 0; i < 255; ++i) fullList.push_back(static_cast<uint8_t>(3 + i));

    // runSendRows runs every row under controller codes 0, 4 and 7, and checks that each sends
    // exactly one frame of its command.
    const std::vector<SendRow> rows = {
        {"seam tracking", 116, [&] { return robot.robotServiceSetSeamTrackingParameters(seam); },
         [](const Bytes& r) {
             // The booleans travel as integers. jointpos(5) is 0.45 from waypoint(0.4), and the
             // current road point's z is 0.3 + 0.2 = 0.5.
             auto m = parseAs<pm::ProtoSeamTrack_t>(r);
             EXPECT_EQ(m.trackenable(), 1);
             EXPECT_EQ(m.parachanged(), 0);
             EXPECT_EQ(m.timeinterval(), 8);
             ASSERT_EQ(m.currentposerror_size(), 3);
             EXPECT_EQ(m.currentposerror(1), -0.002);
             EXPECT_EQ(m.maxvel(), 0.25);
             EXPECT_EQ(m.maxacc(), 1.5);
             ASSERT_EQ(m.nextroadpoint().jointpos_size(), 6);
             EXPECT_DOUBLE_EQ(m.nextroadpoint().jointpos(5), 0.45);
             EXPECT_DOUBLE_EQ(m.currentroadpoint().cartpos().position(0).z(), 0.5);
         }},
        // Count 0 sends only the kind and the count.
        {"recognition, no bytes", 112, [&] { return robot.robotServiceSetRobotRecognitionParam(empty); },
         [](const Bytes& r) { EXPECT_EQ(sentInts(r), std::vector<int>({9, 0})); }},
        // Bytes travel unsigned: 200 stays 200.
        {"recognition, bytes", 112, [&] { return robot.robotServiceSetRobotRecognitionParam(bytes); },
         [](const Bytes& r) { EXPECT_EQ(sentInts(r), std::vector<int>({7, 4, 0, 200, 255, 3})); }},
        {"recognition, full block", 112, [&] { return robot.robotServiceSetRobotRecognitionParam(full); },
         [&](const Bytes& r) { EXPECT_EQ(sentInts(r), fullList); }},
    };
    runSendRows(fake, rows);
}

// Builds a proto road point with the layout the reader expects: one entry in the cartpos position
// list, the quaternion, then six joint angles in order.
void fillWaypoint(pm::ProtoRoadPoint* out, const zr::wayPoint_S& w)
{
    pm::Pos* p = out->mutable_cartpos()->add_position();
    p->set_x(w.cartPos.x);
    p->set_y(w.cartPos.y);
    p->set_z(w.cartPos.z);
    out->mutable_orientation()->set_w(w.orientation.w);
    out->mutable_orientation()->set_x(w.orientation.x);
    out->mutable_orientation()->set_y(w.orientation.y);
    out->mutable_orientation()->set_z(w.orientation.z);
    for (double q : w.jointpos) out->add_jointpos(q);
}

// Encodes a SeamTracking record as the controller's reply to command 117, with the given error
// code in errorinfo.
Bytes seamAnswer(const zr::SeamTracking& s, int code)
{
    pm::ProtoSeamTrackResponse_t m;
    pm::ProtoSeamTrack_t* t = m.mutable_seamtrack();
    t->set_trackenable(s.trackEnable ? 3 : 0);  // any positive value means on
    fillWaypoint(t->mutable_currentroadpoint(), s.currentRoadPoint);
    fillWaypoint(t->mutable_nextroadpoint(), s.nextRoadPoint);
    t->set_timeinterval(s.timeInterval);
    for (double e : s.currentPosError) t->add_currentposerror(e);
    t->set_maxvel(s.maxVel);
    t->set_maxacc(s.maxAcc);
    t->set_parachanged(s.paraChanged ? 1 : 0);
    m.mutable_errorinfo()->set_errorcode(code);
    m.mutable_errorinfo()->set_errormsg("");
    return serialize(m);
}

TEST_F(SeamAndRecognitionTest, SeamTrackingIsReadBack)
{
    const zr::SeamTracking expected = sampleSeam();
    // The read request carries an empty payload. The reply uses sampleSeam, so every field read
    // back can be checked against known numbers.
    fake.respond(117, seamAnswer(expected, 0));
    zr::SeamTracking read;
    std::memset(&read, 0, sizeof(read));
    EXPECT_EQ(robot.robotServiceGetSeamTrackingParameters(read), 0);
    EXPECT_TRUE(sentPayload(117).empty());
    EXPECT_TRUE(read.trackEnable);
    EXPECT_FALSE(read.paraChanged);
    EXPECT_EQ(read.timeInterval, 8);
    EXPECT_EQ(read.currentPosError[2], 0.0005);
    EXPECT_EQ(read.maxVel, 0.25);
    EXPECT_EQ(read.maxAcc, 1.5);
    // The current road point comes from waypoint(0.3), so y is 0.3 + 0.1 = 0.4.
    EXPECT_EQ(read.currentRoadPoint.cartPos.y, 0.4);
    EXPECT_EQ(read.nextRoadPoint.jointpos[3], expected.nextRoadPoint.jointpos[3]);

    // Controller code 4 maps to 10024, the same mapping runSendRows checks for setters.
    fake.respond(117, seamAnswer(expected, 4));
    EXPECT_EQ(robot.robotServiceGetSeamTrackingParameters(read), 10024);
}

// A reply that cannot be parsed gives 10010 and a level-3 log line, and leaves the caller's record
// as it was: timeInterval keeps its marker value 77.
TEST_F(SeamAndRecognitionTest, UnreadableSeamTrackingAnswerIsAResolveFailure)
{
    LogCapture log;
    fake.respond(117, unreadable());
    zr::SeamTracking read;
    std::memset(&read, 0, sizeof(read));
    read.timeInterval = 77;
    EXPECT_EQ(robot.robotServiceGetSeamTrackingParameters(read), 10010);
    EXPECT_EQ(read.timeInterval, 77);
    EXPECT_EQ(log.levelOf("sdk log: Resolve getSeamTrackingParameters response failed."), 3);
}

// p is filled with 0xab before each call, so any byte the reader fails to zero would show as 0xab
// against the zero-padded expectation.
TEST_F(SeamAndRecognitionTest, RecognitionReplyFillsAZeroedRecord)
{
    // 400 bytes behind a count of 255: the block takes 255 and the last
    // byte of the record stays 0.
    std::vector<int> longReply{4, 255};
    std::vector<uint8_t> firstBytes;
    // 400 values i % 256 follow kind 4 and count 255. Only the first 255 bytes, 0 to 254, are
    // taken.
    for (int i = 0; i < 400; ++i) longReply.push_back(i % 256);
    for (int i = 0; i < 255; ++i) firstBytes.push_back(static_cast<uint8_t>(i));
    const struct {
        const char* name;
        std::vector<int> reply;
        uint8_t kind;
        uint8_t count;
        std::vector<uint8_t> bytes;  // the first bytes; every later one is 0
    } cases[] = {
        // The list ends before the count: the rest stays zero.
        {"short list", {3, 5, 10, 20}, 3, 5, {10, 20, 0, 0, 0}},
        // Values wider than a byte are truncated to one.
        {"count above a byte", {3, 300, 1, 2}, 3, 44, {1, 2}},
        {"bytes above a byte", {259, 3, 511, -1, 128}, 3, 3, {255, 255, 128}},
        // Never more than the count, even when the list is longer.
        {"longer than the count", {6, 2, 7, 8, 9}, 6, 2, {7, 8}},
        {"full block", longReply, 4, 255, firstBytes},
        // Fewer than three values carry no block at all.
        {"kind and count only", {3, 0}, 0, 0, {}},
        {"empty", {}, 0, 0, {}},
    };
    // Each case gets a fresh reply for command 113. The frames are cleared so that sentPayload
    // finds this case's request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearFrames();
        fake.respond(113, intListAnswer(c.reply));
        zr::RobotRecongnitionParam p;
        std::memset(&p, 0xab, sizeof(p));
        // The requested recognition type, 12, goes out as a one-value integer list.
        EXPECT_EQ(robot.robotServiceGetRobotRecognitionParam(12, p), 0);
        EXPECT_EQ(sentInts(sentPayload(113)), std::vector<int>({12}));
        EXPECT_EQ(p.type, c.kind);
        EXPECT_EQ(p.dataLen, c.count);
        // The whole 256-byte block is compared: the case's leading bytes, then zeros. For example,
        // "count above a byte" truncates 300 to 44 but supplies only 1 and 2, so everything after
        // them is 0.
        std::vector<uint8_t> expected(256, 0);
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin());
        EXPECT_EQ(std::vector<uint8_t>(p.data, p.data + 256), expected);
    }
}

// For 10010 (the reply cannot be read, or is a common result where a list was expected), the
// record must be all zero and a level-3 line logged. For the controller's code 4 (10024) the
// record is not compared, and the log check expects -1.
TEST_F(SeamAndRecognitionTest, RecognitionFailuresLeaveAZeroedRecord)
{
    const struct {
        const char* name;
        Bytes answer;
        int expected;
    } cases[] = {
        {"controller error", intListAnswer({3, 1, 9}, 4), 10024},
        {"unreadable", unreadable(), 10010},
        {"common result instead of the list", commonResult(0), 10010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        fake.respond(113, c.answer);
        zr::RobotRecongnitionParam p;
        std::memset(&p, 0xab, sizeof(p));
        EXPECT_EQ(robot.robotServiceGetRobotRecognitionParam(3, p), c.expected);
        if (c.expected == 10010) {
            // A value-initialized record; memcmp over the full size requires every byte the call
            // left to be zero.
            const zr::RobotRecongnitionParam zero{};
            EXPECT_EQ(std::memcmp(&p, &zero, sizeof(p)), 0);
        }
        EXPECT_EQ(log.levelOf("sdk log: Resolve getRobotRecognitionParam response failed."),
                  c.expected == 10010 ? 3 : -1);
    }

    // Disconnected: no request, and the record is still zeroed.
    robot.robotServiceLogout();
    zr::RobotRecongnitionParam p;
    std::memset(&p, 0xab, sizeof(p));
    // After logout the call returns 10004 without a controller, yet the 0xab-filled record still
    // comes back with type, count and the last data byte at 0.
    EXPECT_EQ(robot.robotServiceGetRobotRecognitionParam(3, p), 10004);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.dataLen, 0);
    EXPECT_EQ(p.data[255], 0);
}

}  // namespace
