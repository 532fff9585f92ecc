// The simulator's offline tracks, excitation trajectory and MoveP progress on
// the wire, without the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "robotcommon.pb.h"
#include "robotcommunication.pb.h"
#include "robotmovecondition.pb.h"
#include "sim_harness.h"
#include "sim_messages.h"

using namespace simtest;
namespace comm = zarn::robot::communication;
namespace common = zarn::robot::common;
namespace mc = zarn::robot::movecondition;

namespace {

// Command numbers for moves, offline tracks, excitation and identification; kProgress frames carry
// MoveP step numbers, and, like kEvent, arrive pushed, not as answers.
enum : int {
    kEvent = 2, kJointAngle = 10, kStartup = 16, kMove = 22, kAppend = 71, kClear = 72, kRun = 73, kStop = 74,
    kExcitation = 78, kIdentify = 79, kSlowStop = 89, kProgress = 133,
};

// Start posture every offline test returns to; shifted() derives each target from it.
const Joints kHome = {0.0, -0.127, 1.288, -0.153, 1.571, 0.0};

void setOri(common::Ori* o, double w, double x, double y, double z)
{
    o->set_w(w);
    o->set_x(x);
    o->set_y(y);
    o->set_z(z);
}

// A profile with every required field; limits for joint or end moves alike.
common::RobotMoveProfile profile(mc::move_mode mode, mc::move_track kind)
{
    // The first maximum speed is 0.2 and the first maximum acceleration 2.0; the other joints use
    // other limits.
    common::RobotMoveProfile p;
    p.set_movemode(mode);
    p.set_submovemode(kind);
    p.set_teachmode(mc::NO_TEACH);
    p.set_enableiterik(false);
    p.set_tooltrack(false);
    auto* t = p.mutable_toolinendposition();
    t->set_x(0);
    t->set_y(0);
    t->set_z(0);
    setOri(p.mutable_toolinendorientation(), 1, 0, 0, 0);
    p.mutable_relativemove()->set_ena(false);
    p.mutable_relativemove()->mutable_relativeorientation();
    for (double v : {0.2, 1.0, 1.0, 1.0, 1.0, 1.0}) p.mutable_maxvelc()->add_jointpara(v);
    for (double v : {2.0, 5.0, 1.0, 1.0, 1.0, 1.0}) p.mutable_maxacc()->add_jointpara(v);
    p.set_blendradius(0.0003f);
    p.set_circularlooptimes(0);
    p.mutable_arrivalahead()->set_arrivalaheadstat(0);
    p.mutable_arrivalahead()->set_arrivalaheadthr(0);
    return p;
}

void addPoint(common::RobotMove& move, const Joints& q, const std::array<double, 3>& p = {0, 0, 0},
              const std::array<double, 4>& o = {1, 0, 0, 0}, int jointCount = 6)
{
    // One waypoint with a single cartesian position, an orientation given as w, x, y, z, and the
    // first jointCount angles of `q`. A count below 6 gives the malformed waypoint the refusal
    // test sends.
    common::ProtoRoadPoint* point = move.add_roadpointvector();
    auto* pos = point->mutable_cartpos()->add_position();
    pos->set_x(p[0]);
    pos->set_y(p[1]);
    pos->set_z(p[2]);
    setOri(point->mutable_orientation(), o[0], o[1], o[2], o[3]);
    for (int i = 0; i < jointCount; ++i) point->add_jointpos(q[i]);
}

// The all-zero profile the library sends uploads with.
std::string upload(const std::vector<Joints>& points, int jointCount = 6)
{
    common::RobotMove m;
    common::RobotMoveProfile p = profile(mc::NO_MOVEMODE, mc::NO_TRACK);
    // The tool orientation is overwritten with the zero quaternion in place of profile()'s
    // identity.
    setOri(p.mutable_toolinendorientation(), 0, 0, 0, 0);
    *m.mutable_move_profile() = p;
    for (const Joints& q : points) addPoint(m, q, {0, 0, 0}, {1, 0, 0, 0}, jointCount);
    return m.SerializeAsString();
}

std::string excitation(const std::string& file, int type)
{
    comm::ProtoCommunicationOfflineExcitTraj m;
    m.set_trackfile(file);
    m.set_type(type);
    m.set_subtype(0);
    return m.SerializeAsString();
}

Joints shifted(int joint, double by)
{
    // A copy of kHome with one joint moved: shifted(0, 0.2) gives joint 0 = 0.2 and leaves the
    // rest as in kHome. `joint` must be 0 to 5.
    Joints q = kHome;
    q[static_cast<std::size_t>(joint)] += by;
    return q;
}

class SimOfflineTrack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test begins with a started arm. Waiting here for events 20 and 42 keeps those
        // start-up events out of every test's own event lists.
        ASSERT_TRUE(sim.ready());
        ASSERT_TRUE(client.connect(sim.port()));
        std::string answer;
        ASSERT_TRUE(client.request(kStartup, simtest::startupPayload({0.15f, 1.25f}, 0.01f, -0.02f), answer));
        ASSERT_TRUE(waitEvent(20, Millis(3000)));
        ASSERT_TRUE(waitEvent(42, Millis(1000)));
    }

    int result(int command, const std::string& payload, std::string* text = nullptr)
    {
        std::string answer;
        EXPECT_TRUE(client.request(command, payload, answer));
        auto r = parsed<comm::ProtoRobotCommonResponse>(answer);
        // Fills `text` with the message only when the caller asks for it.
        if (text) *text = r.errormsg();
        return r.errorcode();
    }

    // Event types and MoveP steps in arrival order, until event `last`.
    std::vector<int> eventsUntil(int last, Millis timeout, std::vector<int>* steps = nullptr)
    {
        std::vector<int> types;
        const auto deadline = Clock::now() + timeout;
        WireFrame frame;
        // Reads every frame until event `last` or the deadline. Progress frames are recorded only
        // when `steps` is given, and other non-event frames are skipped; if `last` never comes,
        // the list ends without it.
        while (client.readFrame(frame, Millis(remainingMs(deadline)))) {
            if (frame.command == kProgress && steps)
                steps->push_back(parsed<comm::ProtoCommunicationGeneralData>(frame.payload).property1(0));
            if (frame.command != kEvent) continue;
            types.push_back(parsed<comm::ProtoCommunicationRobotEvent>(frame.payload).eventtype());
            if (types.back() == last) break;
        }
        return types;
    }

    bool waitEvent(int type, Millis timeout) { return endedWith(eventsUntil(type, timeout), type); }

    Joints joints() { return readJoints(client); }

    comm::ProtoCommunicationDynIdentifyResults identification()
    {
        std::string answer;
        // Identification answers with its own message. Before any excitation has finished, it
        // holds one error entry with code 3 and no parameters.
        EXPECT_TRUE(client.request(kIdentify, "", answer));
        return parsed<comm::ProtoCommunicationDynIdentifyResults>(answer);
    }

    SimProcess sim;
    SimClient client;
};

// Two appends make one track: the arm goes out with the first and back with the second.
TEST_F(SimOfflineTrack, AppendsAccumulateAndTheRunPassesEveryPoint)
{
    ASSERT_EQ(result(kAppend, upload({shifted(0, 0.1), shifted(0, 0.2)})), 0);
    ASSERT_EQ(result(kAppend, upload({shifted(0, 0.1), kHome})), 0);
    ASSERT_EQ(result(kRun, ""), 0);
    // Beyond 0.15 only on the way to the first upload's 0.2 (for about 0.2 s).
    double furthest = 0;
    // Joint 0 is sampled every 5 ms, at most 400 times, about 2 s, stopping as soon as it passes
    // 0.15.
    for (int i = 0; i < 400 && furthest < 0.15; ++i) {
        furthest = std::max(furthest, joints()[0]);
        std::this_thread::sleep_for(Millis(5));
    }
    EXPECT_GT(furthest, 0.15);
    // Event 22 ends the run, and the arm must then stand on the last waypoint kHome to within
    // 1e-12.
    ASSERT_TRUE(waitEvent(22, Millis(10000)));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(joints()[static_cast<std::size_t>(i)], kHome[static_cast<std::size_t>(i)], 1e-12);

    // The track stays until cleared: it runs again.
    ASSERT_EQ(result(kRun, ""), 0);
    ASSERT_TRUE(waitEvent(22, Millis(10000)));
    ASSERT_EQ(result(kClear, ""), 0);
    std::string text;
    // After the clear, run is refused with code 3 and this message.
    EXPECT_EQ(result(kRun, "", &text), 3);
    EXPECT_EQ(text, "no offline track uploaded");
}

TEST_F(SimOfflineTrack, MalformedAndUnreachableTracksAreRefused)
{
    std::string text;
    // Five joint angles make the upload fail with code 2; nothing from it is kept, so run still
    // finds no track.
    EXPECT_EQ(result(kAppend, upload({kHome}, 5), &text), 2);
    EXPECT_EQ(text, "waypoint needs six finite joint angles");
    EXPECT_EQ(result(kRun, "", &text), 3) << "nothing was stored";
    // shifted(2, 2.0) puts joint 2 at 3.288; the upload is accepted, and only run rejects the
    // track.
    ASSERT_EQ(result(kAppend, upload({kHome, shifted(2, 2.0)})), 0);
    EXPECT_EQ(result(kRun, "", &text), 3);
    EXPECT_EQ(text, "offline track leaves the joint ranges");
}

// 74 ramps the track down: 1300 and no move-control completion; with no
// track running it does nothing.
TEST_F(SimOfflineTrack, StopEndsTheRunningTrack)
{
    EXPECT_EQ(result(kStop, ""), 0);
    ASSERT_EQ(result(kAppend, upload({shifted(0, 0.6)})), 0);
    ASSERT_EQ(result(kRun, ""), 0);
    // Waits until joint 0 passes 0.01 so the stop hits a track that is visibly moving.
    for (int i = 0; i < 500 && joints()[0] < 0.01; ++i) std::this_thread::sleep_for(Millis(10));
    EXPECT_EQ(result(kStop, ""), 0);
    // Only event 1300 may come. The arm rests between start and target, and no event 6 follows.
    EXPECT_EQ(eventsUntil(1300, Millis(3000)), std::vector<int>{1300});
    const Joints rest = joints();
    EXPECT_GT(rest[0], 0.0);
    EXPECT_LT(rest[0], 0.6);
    EXPECT_FALSE(waitEvent(6, Millis(200)));

    // A slow stop while the track ramps down is completed by the same end.
    ASSERT_EQ(result(kRun, ""), 0);
    // The second run starts from where the first one stopped, so the movement check uses rest[0].
    for (int i = 0; i < 500 && joints()[0] < rest[0] + 0.01; ++i) std::this_thread::sleep_for(Millis(10));
    EXPECT_EQ(result(kStop, ""), 0);
    std::string answer;
    ASSERT_TRUE(client.request(kSlowStop, "", answer));
    EXPECT_EQ(parsed<common::ProtoRobotMoveFuncResult>(answer).ret(), 1);
    // This time event 6, the slow stop's completion, follows 1300.
    EXPECT_EQ(eventsUntil(6, Millis(3000)), (std::vector<int>{1300, 6}));
}

// A CARTESIAN_MOVEP track reports each waypoint it passes after its first,
// as step 0, 1, ... before the arrival event; other kinds report none.
TEST_F(SimOfflineTrack, MovePTrackPushesItsProgress)
{
    // Poses along x from about where the flange stands at the start posture; a
    // zero offset makes the simulator solve their joints itself.
    auto track = [](mc::move_track kind) {
        common::RobotMove m;
        *m.mutable_move_profile() = profile(mc::MODEP, kind);
        auto* offset = m.mutable_move_profile()->mutable_relativemove();
        offset->set_ena(true);
        for (int i = 0; i < 3; ++i) offset->add_relativeposition(0);
        for (double v : {1.0, 0.0, 0.0, 0.0}) offset->mutable_relativeorientation()->add_quaternionvector(v);
        // Six poses 0.004 apart in x with the same orientation; the joint angles given are kHome.
        for (int k = 0; k < 6; ++k) addPoint(m, kHome, {0.5259 + 0.004 * k, -0.1215, 0.4678}, {0, 0.7071, 0.7071, 0});
        return m.SerializeAsString();
    };
    std::vector<int> steps;
    ASSERT_EQ(result(kMove, track(mc::CARTESIAN_MOVEP)), 0);
    ASSERT_EQ(eventsUntil(22, Millis(10000), &steps).back(), 22);
    // Six waypoints give steps 0 through 4, one for each waypoint after the first.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4}));

    steps.clear();
    // The same poses run as a cubic spline send no progress frames.
    ASSERT_EQ(result(kMove, track(mc::CARTESIAN_CUBICSPLINE)), 0);
    ASSERT_EQ(eventsUntil(22, Millis(10000), &steps).back(), 22);
    EXPECT_TRUE(steps.empty());
}

TEST_F(SimOfflineTrack, ExcitationThenIdentificationResults)
{
    comm::ProtoCommunicationDynIdentifyResults before = identification();
    ASSERT_EQ(before.errorinfo_size(), 1);
    EXPECT_EQ(before.errorinfo(0).errorcode(), 3);
    EXPECT_EQ(before.param_size(), 0);

    std::string text;
    // Trajectory type 0 and an empty file name are both refused with code 2.
    EXPECT_EQ(result(kExcitation, excitation("excite.traj", 0), &text), 2);
    EXPECT_EQ(text, "trajectory type must be 1 (robot) or 2 (tool)");
    EXPECT_EQ(result(kExcitation, excitation("", 1), &text), 2);

    ASSERT_EQ(result(kExcitation, excitation("excite.traj", 1)), 0);
    // An accepted trajectory runs asynchronously, so results stay unavailable until its event 22;
    // the arm then stands at kHome again.
    EXPECT_EQ(identification().errorinfo(0).errorcode(), 3) << "not before the trajectory has run";
    ASSERT_TRUE(waitEvent(22, Millis(10000)));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(joints()[static_cast<std::size_t>(i)], kHome[static_cast<std::size_t>(i)], 1e-12);
    comm::ProtoCommunicationDynIdentifyResults robot = identification();
    EXPECT_EQ(robot.errorinfo(0).errorcode(), 0);
    EXPECT_EQ(robot.param_size(), 18);

    ASSERT_EQ(result(kExcitation, excitation("excite.traj", 2)), 0);
    ASSERT_TRUE(waitEvent(22, Millis(10000)));
    comm::ProtoCommunicationDynIdentifyResults tool = identification();
    // Each tool parameter equals a value SetUp passed to startupPayload times 1000: 1.25, 0.01,
    // -0.02 and 0.15.
    EXPECT_EQ(std::vector<int>(tool.param().begin(), tool.param().end()), (std::vector<int>{1250, 10, -20, 150}));
}

}  // namespace
