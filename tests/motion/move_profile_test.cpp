// The process-wide motion settings, their ranges, and the profile every move
// carries, checked on the bytes the library sends.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "motion/robotmoveservice.h"
#include "motion_fixture.h"

using namespace motiontest;

namespace {

// Each joint's acceleration and velocity limit after the profile init. It also fills entries three
// to six of a line move's limit list.
constexpr double kJointDefault = 0.4363323129985824;
// The second entry of a line move's limit lists after the profile init, following the end line
// limit.
constexpr double kAngleDefault = 1.7453292519943295;

std::vector<double> six(double v) { return std::vector<double>(6, v); }

// A limit record with all six joints at v, used for the setters and for the threaded writer.
zr::JointVelcAccParam jointValues(double v)
{
    zr::JointVelcAccParam p;
    for (double& x : p.jointPara) x = v;
    return p;
}

std::vector<double> values(const zr::JointVelcAccParam& p) { return std::vector<double>(p.jointPara, p.jointPara + 6); }

class MoveProfileTest : public MotionTest {
protected:
    // Every move and jog is answered with success, so each test can look only at the request the
    // library builds.
    void SetUp() override
    {
        MotionTest::SetUp();
        acceptMoves();
    }

    // Three points for the track moves.
    void addTrack()
    {
        // Clears first, so repeated track moves in one test always send exactly three points. They
        // differ only in joint 1: 0.0, 0.1, 0.2.
        robot.robotServiceClearGlobalWayPointVector();
        for (double q1 : {0.0, 0.1, 0.2}) {
            double q[6];
            std::copy(kHome, kHome + 6, q);
            q[0] = q1;
            ASSERT_EQ(robot.robotServiceAddGlobalWayPoint(q), 0);
        }
    }

    // The profile of one move.
    pm::RobotMoveProfile profileOf(const std::function<int()>& move)
    {
        // Clears before the move, so sentMove finds this move's request rather than an earlier
        // one. The move must return 0.
        fake.clearFrames();
        EXPECT_EQ(move(), 0);
        return sentMove().move_profile();
    }

    // A joint move to kHome from a local copy of the angles; lineMove below does the same as a
    // line move.
    int jointMove()
    {
        double q[6];
        std::copy(kHome, kHome + 6, q);
        return robot.robotServiceJointMove(q, false);
    }
    int lineMove()
    {
        double q[6];
        std::copy(kHome, kHome + 6, q);
        return robot.robotServiceLineMove(q, false);
    }
    int trackMove(zr::move_track kind)
    {
        addTrack();
        return robot.robotServiceTrackMove(kind, false);
    }
};

/* ---------- setters and their ranges ---------- */

TEST_F(MoveProfileTest, SettersAcceptTheirRangeAndStoreNothingOutsideIt)
{
    struct Case {
        const char* name;
        std::function<int(double)> set;
        std::function<double()> get;
        double value;
        bool accepted;
    };
    // Wraps a getter that fills a double. The start value -1 would show if the getter wrote
    // nothing.
    auto getter = [this](void (ServiceInterface::*g)(double&)) {
        return [this, g] {
            double v = -1;
            (robot.*g)(v);
            return v;
        };
    };
    auto lineAcc = [this](double v) { return robot.robotServiceSetGlobalMoveEndMaxLineAcc(v); };
    auto lineVelc = [this](double v) { return robot.robotServiceSetGlobalMoveEndMaxLineVelc(v); };
    auto angleAcc = [this](double v) { return robot.robotServiceSetGlobalMoveEndMaxAngleAcc(v); };
    auto angleVelc = [this](double v) { return robot.robotServiceSetGlobalMoveEndMaxAngleVelc(v); };
    auto jerk = [this](double v) { return robot.robotServiceSetJerkAccRatio(v); };
    auto blend = [this](double v) { return robot.robotServiceSetGlobalBlendRadius(static_cast<float>(v)); };
    auto getLineAcc = getter(&ServiceInterface::robotServiceGetGlobalMoveEndMaxLineAcc);
    auto getLineVelc = getter(&ServiceInterface::robotServiceGetGlobalMoveEndMaxLineVelc);
    auto getAngleAcc = getter(&ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleAcc);
    auto getAngleVelc = getter(&ServiceInterface::robotServiceGetGlobalMoveEndMaxAngleVelc);
    auto getJerk = getter(&ServiceInterface::robotServiceGetJerkAccRatio);
    // The blend radius is read as a float and widened, so it compares with expectations narrowed
    // the same way.
    auto getBlend = [this] { return static_cast<double>(robot.robotServiceGetGlobalBlendRadius()); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float nearest0501 = 0.0501f;  // widened: 0.05009999871253967, below the bound

    // Each bound is accepted and anything above it refused. Zero is out of range for the end
    // limits and the blend radius, but not for the jerk ratio, which accepts 0 to 1 inclusive.
    const Case cases[] = {
        {"line acc at bound", lineAcc, getLineAcc, 80.01, true},
        {"line acc above", lineAcc, getLineAcc, 80.02, false},
        {"line acc zero", lineAcc, getLineAcc, 0.0, false},
        {"line velc at bound", lineVelc, getLineVelc, 5.01, true},
        {"line velc just above", lineVelc, getLineVelc, 5.0100001, false},
        {"line velc negative", lineVelc, getLineVelc, -1.0, false},
        {"line velc NaN", lineVelc, getLineVelc, nan, false},
        {"angle acc at bound", angleAcc, getAngleAcc, 3.141767186514992, true},
        {"angle acc above", angleAcc, getAngleAcc, 3.1418, false},
        {"angle velc at bound", angleVelc, getAngleVelc, 3.141767186514992, true},
        {"angle velc above", angleVelc, getAngleVelc, 3.1418, false},
        {"jerk zero", jerk, getJerk, 0.0, true},
        {"jerk one", jerk, getJerk, 1.0, true},
        {"jerk bound", jerk, getJerk, 1.00001, false},
        {"jerk negative", jerk, getJerk, -0.1, false},
        {"jerk infinite", jerk, getJerk, std::numeric_limits<double>::infinity(), false},
        {"angle acc NaN", angleAcc, getAngleAcc, nan, false},
        {"blend 0.05", blend, getBlend, 0.05, true},
        {"blend nearest float to 0.0501", blend, getBlend, nearest0501, true},
        {"blend 0.0502", blend, getBlend, 0.0502, false},
        {"blend zero", blend, getBlend, 0.0, false},
        {"blend negative", blend, getBlend, -0.01, false},
        {"blend NaN", blend, getBlend, nan, false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Read before the set, so a refused value can be shown to leave the setting as it was.
        const double before = c.get();
        EXPECT_EQ(c.set(c.value), c.accepted ? 0 : zr::ErrCode_ParamError);
        // The blend radius is set and read as a float.
        const bool isFloat = std::string(c.name).rfind("blend", 0) == 0;
        if (c.accepted)
            EXPECT_EQ(c.get(), isFloat ? static_cast<double>(static_cast<float>(c.value)) : c.value);
        else
            EXPECT_EQ(c.get(), before);
        // A finite value out of range is refused silently, as the range check
        // always was; only a value that is no number names its setter.
        const auto lines = log.lines();
        const bool named = std::any_of(lines.begin(), lines.end(), [](const std::pair<int, std::string>& l) {
            return l.second.find(": parameter error.") != std::string::npos;
        });
        // Only NaN and infinity are expected to log a parameter error. For example, line acc 80.02
        // is refused with no line at all.
        EXPECT_EQ(named, !std::isfinite(c.value));
    }
}

TEST_F(MoveProfileTest, JointLimitsAreStoredAllOrNothing)
{
    LogCapture log;
    // Reads back exactly, which shows this value lies inside the accepted acceleration range.
    zr::JointVelcAccParam acc = jointValues(167.55178272438084);
    ASSERT_EQ(robot.robotServiceSetGlobalMoveJointMaxAcc(acc), 0);
    zr::JointVelcAccParam out;
    robot.robotServiceGetGlobalMoveJointMaxAcc(out);
    EXPECT_EQ(values(out), six(167.55178272438084));

    // Joints 3 and 5 are out of range (0 and -2). The whole record is refused, and the six earlier
    // values stay.
    zr::JointVelcAccParam mixed = jointValues(1.0);
    mixed.jointPara[2] = 0.0;
    mixed.jointPara[4] = -2.0;
    EXPECT_EQ(robot.robotServiceSetGlobalMoveJointMaxAcc(mixed), zr::ErrCode_ParamError);
    robot.robotServiceGetGlobalMoveJointMaxAcc(out);
    EXPECT_EQ(values(out), six(167.55178272438084)) << "none of the six may be stored";
    EXPECT_EQ(log.levelOf("user moveMaxAcc=0.000000"), 3) << "the first offending value is logged";

    log.clear();
    zr::JointVelcAccParam velc = jointValues(8.726820792896847);
    EXPECT_EQ(robot.robotServiceSetGlobalMoveJointMaxVelc(velc), 0);
    // Only joint 6 is raised just past 8.726820792896847. The velocity setter refuses it and,
    // unlike the acceleration setter, logs nothing.
    velc.jointPara[5] = 8.7269;
    EXPECT_EQ(robot.robotServiceSetGlobalMoveJointMaxVelc(velc), zr::ErrCode_ParamError);
    robot.robotServiceGetGlobalMoveJointMaxVelc(out);
    EXPECT_EQ(values(out), six(8.726820792896847));
    EXPECT_TRUE(log.lines().empty()) << "a rejected velocity is not logged";
}

TEST_F(MoveProfileTest, GlobalWaypointListHoldsAtMost24000Points)
{
    zr::wayPoint_S point = fk(kHome);
    // Joint 6 carries the index, so the order of the list can be checked after it is read back.
    for (int i = 0; i < 24000; ++i) {
        point.jointpos[5] = i;
        ASSERT_EQ(robot.robotServiceAddGlobalWayPoint(point), 0) << i;
    }
    // Both overloads, by waypoint and by joint angles, stop at the same 24000-point limit.
    EXPECT_EQ(robot.robotServiceAddGlobalWayPoint(point), zr::ErrCode_WaypointVectorLengthError);
    EXPECT_EQ(robot.robotServiceAddGlobalWayPoint(kHome), zr::ErrCode_WaypointVectorLengthError);
    // Three default entries that the getter must discard.
    std::vector<zr::wayPoint_S> list(3);
    robot.robotServiceGetGlobalWayPointVector(list);
    ASSERT_EQ(list.size(), 24000u) << "the caller's vector is replaced, not appended to";
    EXPECT_EQ(list[1234].jointpos[5], 1234.0);

    robot.robotServiceClearGlobalWayPointVector();
    // A null array is refused before the list is touched. The joint-angle overload then adds one
    // point whose pose comes from forward kinematics.
    EXPECT_EQ(robot.robotServiceAddGlobalWayPoint(nullptr), zr::ErrCode_ParamError);
    ASSERT_EQ(robot.robotServiceAddGlobalWayPoint(kHome), 0);
    robot.robotServiceGetGlobalWayPointVector(list);
    ASSERT_EQ(list.size(), 1u);
    const zr::wayPoint_S expected = fk(kHome);
    EXPECT_EQ(list[0].cartPos.x, expected.cartPos.x) << "joint angles are turned into a pose";
    EXPECT_EQ(list[0].orientation.w, expected.orientation.w);
}

TEST_F(MoveProfileTest, InitGlobalMoveProfileKeepsToolAndJerkRatio)
{
    zr::ToolInEndDesc tool{{0.01, 0.02, 0.15}, {0.7071067811865476, 0, 0.7071067811865476, 0}};
    ASSERT_EQ(robot.robotServiceSetToolKinematicsParam(tool), 0);
    ASSERT_EQ(robot.robotServiceSetJerkAccRatio(0.7), 0);
    ASSERT_EQ(robot.robotServiceSetGlobalMoveEndMaxLineVelc(1.0), 0);
    ASSERT_EQ(robot.robotServiceSetGlobalMoveJointMaxAcc(jointValues(2.0)), 0);
    ASSERT_EQ(robot.robotServiceSetGlobalBlendRadius(0.04f), 0);
    ASSERT_EQ(robot.robotServiceSetTrackPlaybackCycle(0.3), 0);
    robot.robotServiceSetGlobalCircularLoopTimes(3);
    ASSERT_EQ(robot.robotServiceSetArrivalAheadTimeMode(0.2), 0);
    ASSERT_EQ(robot.robotServiceAddGlobalWayPoint(kHome), 0);

    // The init resets the end and joint limits, blend radius, playback cycle, loop count, arrival
    // ahead and waypoint list. The tool and jerk ratio set above survive it.
    EXPECT_EQ(robot.robotServiceInitGlobalMoveProfile(), 0);

    double v = 0;
    robot.robotServiceGetJerkAccRatio(v);
    EXPECT_EQ(v, 0.7);
    robot.robotServiceGetGlobalMoveEndMaxLineVelc(v);
    EXPECT_EQ(v, 0.03);
    zr::JointVelcAccParam acc;
    robot.robotServiceGetGlobalMoveJointMaxAcc(acc);
    EXPECT_EQ(values(acc), six(kJointDefault));
    EXPECT_EQ(robot.robotServiceGetGlobalBlendRadius(), 0.02f);
    EXPECT_EQ(robot.robotServiceGetTrackPlaybackCycle(), 0.1);
    EXPECT_EQ(robot.robotServiceGetGlobalCircularLoopTimes(), 0);
    std::vector<zr::wayPoint_S> list;
    robot.robotServiceGetGlobalWayPointVector(list);
    EXPECT_TRUE(list.empty());

    // The kept tool shows in the next move as tool tracking, with its position and orientation.
    const pm::RobotMoveProfile p = profileOf([this] { return jointMove(); });
    EXPECT_TRUE(p.tooltrack()) << "the tool stays in force";
    EXPECT_EQ(p.toolinendposition().z(), 0.15);
    EXPECT_EQ(p.toolinendorientation().y(), 0.7071067811865476);
    EXPECT_EQ(p.arrivalahead().arrivalaheadstat(), 0);
    EXPECT_EQ(p.submovemode(), 0);

    // Clearing the tool gives identity orientation and zero position, and moves stop tracking a
    // tool.
    ASSERT_EQ(robot.robotServiceSetNoneToolKinematicsParam(), 0);
    zr::ToolInEndDesc none;
    ASSERT_EQ(robot.robotServiceGetToolKinematicsParam(none), 0);
    EXPECT_EQ(none.toolInEndOrientation.w, 1.0);
    EXPECT_EQ(none.toolInEndPosition.z, 0.0);
    EXPECT_FALSE(profileOf([this] { return jointMove(); }).tooltrack());
}

/* ---------- the profile on the wire ---------- */

TEST_F(MoveProfileTest, ProfileOfEachMoveKindFromTheGlobalSettings)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<int()> move;
        std::function<void(const pm::RobotMoveProfile&)> check;
    };
    // Joint moves and joint-space tracks carry the per-joint limits in both lists.
    auto jointLimits = [](const pm::RobotMoveProfile& p) {
        EXPECT_EQ(jointList(p.maxacc()), six(kJointDefault));
        EXPECT_EQ(jointList(p.maxvelc()), six(kJointDefault));
    };
    // Cartesian moves put the end line limit 0.03 and kAngleDefault in the first two entries and
    // keep kJointDefault in the other four.
    auto endLimits = [](const pm::RobotMoveProfile& p) {
        EXPECT_EQ(jointList(p.maxacc()),
                  (std::vector<double>{0.03, kAngleDefault, kJointDefault, kJointDefault, kJointDefault, kJointDefault}));
        EXPECT_EQ(jointList(p.maxvelc()),
                  (std::vector<double>{0.03, kAngleDefault, kJointDefault, kJointDefault, kJointDefault, kJointDefault}));
    };
    // The track cases show the kind overriding the settings. With loops4 set, kind 12 and MoveP
    // keep 4, kinds 14 and 101 send 1, and kind 13 sends 0. Arc blend radii go out as 1 or -1
    // instead of 0.02, and the joint B-spline sends the playback cycle as its blend.
    auto kinds = [](int moveMode, int sub, float blend, int loops) {
        return [=](const pm::RobotMoveProfile& p) {
            EXPECT_EQ(p.movemode(), moveMode);
            EXPECT_EQ(p.submovemode(), sub);
            EXPECT_EQ(p.blendradius(), blend);
            EXPECT_EQ(p.circularlooptimes(), loops);
        };
    };
    auto both = [](std::function<void(const pm::RobotMoveProfile&)> a,
                   std::function<void(const pm::RobotMoveProfile&)> b) {
        return [=](const pm::RobotMoveProfile& p) {
            a(p);
            b(p);
        };
    };
    auto nothing = [] {};
    auto joint = [this] { return jointMove(); };
    auto line = [this] { return lineMove(); };
    auto track = [this](zr::move_track kind) { return [this, kind] { return trackMove(kind); }; };
    auto loops4 = [this] { robot.robotServiceSetGlobalCircularLoopTimes(4); };

    const Case cases[] = {
        {"joint move", nothing, joint,
         both(kinds(1, 0, 0.02f, 0), [&](const pm::RobotMoveProfile& p) {
             jointLimits(p);
             EXPECT_EQ(p.teachmode(), 0);
             EXPECT_FALSE(p.tooltrack());
             EXPECT_FALSE(p.enableiterik());
             EXPECT_EQ(p.toolinendorientation().w(), 1.0);
             EXPECT_FALSE(p.relativemove().ena());
             EXPECT_EQ(p.relativemove().relativeorientation().quaternionvector(0), 1.0);
             EXPECT_EQ(p.arrivalahead().arrivalaheadstat(), 0);
         })},
        {"line move", nothing, line, both(kinds(2, 0, 0.02f, 0), endLimits)},
        {"line move, arrival ahead by distance", [this] { robot.robotServiceSetArrivalAheadDistanceMode(0.01); }, line,
         both(kinds(2, 1, 0.02f, 0),
              [](const pm::RobotMoveProfile& p) {
                  // Distance mode sends stat 1 with its threshold and submovemode 1. Time mode
                  // sets submovemode 1 on a joint move. Blend distance mode sends stat 3 but
                  // leaves submovemode 0.
                  EXPECT_EQ(p.arrivalahead().arrivalaheadstat(), 1);
                  EXPECT_EQ(p.arrivalahead().arrivalaheadthr(), 0.01);
              })},
        {"joint move, arrival ahead by time", [this] { robot.robotServiceSetArrivalAheadTimeMode(0.3); }, joint,
         kinds(1, 1, 0.02f, 0)},
        {"line move, arrival ahead by blend distance",
         [this] { robot.robotServiceSetArrivalAheadBlendDistanceMode(0.02); }, line,
         both(kinds(2, 0, 0.02f, 0),
              [](const pm::RobotMoveProfile& p) { EXPECT_EQ(p.arrivalahead().arrivalaheadstat(), 3); })},
        {"arc kind 11", nothing, track(zr::ARC), both(kinds(3, 2, 1.0f, 0), endLimits)},
        {"arc kind 12 keeps the loop count", loops4, track(zr::CARTESIAN_MOVEP_ARC), kinds(3, 2, 1.0f, 4)},
        {"arc kind 13", loops4, track(zr::CARTESIAN_CIRCLE), kinds(3, 2, -1.0f, 0)},
        {"arc kind 14", loops4, track(zr::CARTESIAN_ARC_ORI_FIXED), both(kinds(3, 2, -1.0f, 1), endLimits)},
        {"arc kind 101", loops4, track(zr::CARTESIAN_CIRCLE_ORI_FIXED), kinds(3, 2, -1.0f, 1)},
        {"MoveP", loops4, track(zr::CARTESIAN_MOVEP), both(kinds(3, 3, 0.02f, 4), endLimits)},
        {"look-ahead takes joint limits", nothing, track(zr::CARTESIAN_LOOKAHEAD),
         both(kinds(3, 7, 0.02f, 0), jointLimits)},
        {"joint B-spline plays back at the cycle", [this] { robot.robotServiceSetTrackPlaybackCycle(0.25); },
         track(zr::JOINT_UBSPLINEINTP), both(kinds(3, 9, 0.25f, 0), jointLimits)},
        {"arrival ahead leaves tracks alone", [this] { robot.robotServiceSetArrivalAheadDistanceMode(0.01); },
         track(zr::CARTESIAN_MOVEP), kinds(3, 3, 0.02f, 0)},
    };
    // Each case starts from a reset, so a setup such as loops4 never carries over into the next
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMotionSettings(robot);
        c.setup();
        c.check(profileOf(c.move));
    }
}

TEST_F(MoveProfileTest, TrackMoveSendsEveryGlobalPointAndKeepsTheList)
{
    addTrack();
    ASSERT_EQ(robot.robotServiceTrackMove(zr::CARTESIAN_MOVEP, false), 0);
    // Points go out in list order, and the global list is still there after the move.
    const pm::RobotMove move = sentMove();
    ASSERT_EQ(move.roadpointvector_size(), 3);
    EXPECT_EQ(move.roadpointvector(1).jointpos(0), 0.1);
    EXPECT_EQ(move.roadpointvector(2).jointpos(0), 0.2);
    std::vector<zr::wayPoint_S> list;
    robot.robotServiceGetGlobalWayPointVector(list);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(MoveProfileTest, GlobalOffsetTravelsInBaseTerms)
{
    zr::MoveRelative offset;
    ServiceInterface::initMoveRelativeDataType(offset);
    offset.ena = true;
    offset.relativePosition[0] = 0.01f;
    offset.relativePosition[1] = -0.02f;
    offset.relativePosition[2] = 0.03f;
    offset.relativeOri = zr::Ori{0.9238795325112867, 0, 0, 0.3826834323650898};
    ASSERT_EQ(robot.robotServiceSetMoveRelativeParam(offset), 0);
    // With no frame given, the offset goes out exactly as set.
    pm::relativeMove_t sentOffset = profileOf([this] { return jointMove(); }).relativemove();
    EXPECT_TRUE(sentOffset.ena());
    ASSERT_EQ(sentOffset.relativeposition_size(), 3);
    EXPECT_EQ(sentOffset.relativeposition(1), -0.02f);
    EXPECT_EQ(sentOffset.relativeorientation().quaternionvector(3), 0.3826834323650898);

    // In a user frame: converted with the target as reference.
    zr::CoordCalibrateByJointAngleAndTool frame;
    ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(frame);
    // A user frame built from three postures that differ from kHome in joint 1 or joint 2.
    frame.coordType = 2;
    frame.methods = 3;
    const double postures[3][6] = {{0, -0.127, 1.288, -0.153, 1.571, 0},
                                   {0.3, -0.127, 1.288, -0.153, 1.571, 0},
                                   {0, 0.1, 1.288, -0.153, 1.571, 0}};
    for (int i = 0; i < 3; ++i) std::copy(postures[i], postures[i] + 6, frame.jointAngleArray[i].jointPos);
    ASSERT_EQ(robot.robotServiceSetMoveRelativeParam(offset, frame), 0);
    zr::wayPoint_S target = fk(kHome);
    zr::Pos expectedPos;
    zr::Ori expectedOri;
    zr::ToolInEndDesc none;
    ServiceInterface::initToolInEndDescDataType(none);
    // The expected offset is computed against the pose of kHome, the target of jointMove, using
    // the same tool-free description. A return of 1 means the computation succeeded.
    ASSERT_EQ(RobotUtilService::relativeMoveAndRot(target, frame, none, zr::Pos{0.01f, -0.02f, 0.03f},
                                                   offset.relativeOri, expectedPos, expectedOri),
              1);
    sentOffset = profileOf([this] { return jointMove(); }).relativemove();
    EXPECT_TRUE(sentOffset.ena());
    // The sent position is narrowed to float, so the expected value is narrowed too.
    EXPECT_EQ(sentOffset.relativeposition(0), static_cast<float>(expectedPos.x));
    EXPECT_EQ(sentOffset.relativeposition(2), static_cast<float>(expectedPos.z));
    EXPECT_EQ(sentOffset.relativeorientation().quaternionvector(0), expectedOri.w);

    // A frame that cannot be built: the move goes out without an offset.
    frame.methods = 9;
    // The setter accepts a frame it cannot build. The failure only shows when a move is assembled,
    // which then goes out with the offset disabled and zeroed.
    ASSERT_EQ(robot.robotServiceSetMoveRelativeParam(offset, frame), 0);
    sentOffset = profileOf([this] { return jointMove(); }).relativemove();
    EXPECT_FALSE(sentOffset.ena());
    EXPECT_EQ(sentOffset.relativeposition(0), 0.0f);
}

TEST_F(MoveProfileTest, CallersProfileReplacesTheGlobalSettings)
{
    // Global settings that the caller's profile must not pick up.
    robot.robotServiceSetArrivalAheadDistanceMode(0.01);
    robot.robotServiceSetGlobalCircularLoopTimes(5);
    robot.robotServiceSetGlobalBlendRadius(0.03f);
    zr::ToolInEndDesc globalTool{{0, 0, 0.2}, {1, 0, 0, 0}};
    robot.robotServiceSetToolKinematicsParam(globalTool);

    zr::MoveProfile_t mp;
    std::memset(&mp, 0, sizeof(mp));
    for (int i = 0; i < 6; ++i) {
        mp.jointMaxAcc.jointPara[i] = 1.0 + i;
        mp.jointMaxVelc.jointPara[i] = 0.5 + i;
    }
    mp.endMaxLineAcc = 0.4;
    mp.endMaxLineVelc = 0.25;
    ServiceInterface::initMoveRelativeDataType(mp.relativeMove);
    ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(mp.userCoord);
    mp.toolInEndDesc = zr::ToolInEndDesc{{0.01, 0.0, 0.1}, {1, 0, 0, 0}};
    double q[6];
    std::copy(kHome, kHome + 6, q);

    // Arrival ahead, loop count, blend radius and tool do not come from the globals. The move is
    // expected with stat 0, loop count 0, blend 0.02 rather than 0.03, and the profile's tool
    // without tool tracking.
    pm::RobotMoveProfile p = profileOf([&] { return robot.robotServiceJointMove(mp, q, false); });
    EXPECT_EQ(p.movemode(), 1);
    EXPECT_EQ(p.submovemode(), 0);
    EXPECT_EQ(jointList(p.maxacc()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(jointList(p.maxvelc()), (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));
    EXPECT_EQ(p.arrivalahead().arrivalaheadstat(), 0);
    EXPECT_EQ(p.circularlooptimes(), 0);
    EXPECT_EQ(p.blendradius(), 0.02f);
    EXPECT_FALSE(p.tooltrack());
    EXPECT_EQ(p.toolinendposition().z(), 0.1);

    // A line move takes only the end line limits from the profile, 0.4 and 0.25. The rest of each
    // list holds the same values as with the global settings.
    p = profileOf([&] { return robot.robotServiceLineMove(mp, q, false); });
    EXPECT_EQ(p.movemode(), 2);
    EXPECT_EQ(jointList(p.maxacc()),
              (std::vector<double>{0.4, kAngleDefault, kJointDefault, kJointDefault, kJointDefault, kJointDefault}));
    EXPECT_EQ(jointList(p.maxvelc()),
              (std::vector<double>{0.25, kAngleDefault, kJointDefault, kJointDefault, kJointDefault, kJointDefault}));
}

// A caller's profile is refused where the global setters would refuse the
// same value: a NaN or an infinity in what the move uses. What the move does
// not use (the other kind's limits, a disabled offset) is not looked at.
TEST_F(MoveProfileTest, CallersProfileWithValuesThatAreNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    zr::MoveProfile_t base;
    std::memset(&base, 0, sizeof(base));
    for (int i = 0; i < 6; ++i) base.jointMaxAcc.jointPara[i] = base.jointMaxVelc.jointPara[i] = 1.0;
    base.endMaxLineAcc = base.endMaxLineVelc = 0.3;
    ServiceInterface::initMoveRelativeDataType(base.relativeMove);
    ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(base.userCoord);
    ServiceInterface::initToolInEndDescDataType(base.toolInEndDesc);
    // jointMove selects the kind of move; moves says whether the request is expected to go out.
    struct Case {
        const char* name;
        std::function<void(zr::MoveProfile_t&)> spoil;
        bool jointMove;
        bool moves;
    };
    const Case cases[] = {
        {"joint acceleration NaN", [&](zr::MoveProfile_t& m) { m.jointMaxAcc.jointPara[3] = nan; }, true, false},
        {"joint velocity infinite", [&](zr::MoveProfile_t& m) { m.jointMaxVelc.jointPara[0] = inf; }, true, false},
        {"line acceleration NaN", [&](zr::MoveProfile_t& m) { m.endMaxLineAcc = nan; }, false, false},
        {"line velocity infinite", [&](zr::MoveProfile_t& m) { m.endMaxLineVelc = -inf; }, false, false},
        {"tool position NaN", [&](zr::MoveProfile_t& m) { m.toolInEndDesc.toolInEndPosition.y = nan; }, true, false},
        {"tool orientation NaN", [&](zr::MoveProfile_t& m) { m.toolInEndDesc.toolInEndOrientation.w = nan; }, false,
         false},
        {"enabled offset NaN",
         [&](zr::MoveProfile_t& m) {
             m.relativeMove.ena = true;
             m.relativeMove.relativePosition[0] = static_cast<float>(nan);
         },
         true, false},
        {"enabled offset in a NaN frame",
         [&](zr::MoveProfile_t& m) {
             m.relativeMove.ena = true;
             m.userCoord.toolDesc.toolInEndPosition.x = nan;
         },
         false, false},
        {"line limits NaN in a joint move", [&](zr::MoveProfile_t& m) { m.endMaxLineAcc = nan; }, true, true},
        {"joint limits NaN in a line move", [&](zr::MoveProfile_t& m) { m.jointMaxAcc.jointPara[0] = nan; }, false,
         true},
        {"disabled offset NaN",
         [&](zr::MoveProfile_t& m) { m.relativeMove.relativeOri.x = nan; }, true, true},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearFrames();
        log.clear();
        zr::MoveProfile_t mp = base;
        c.spoil(mp);
        double q[6];
        std::copy(kHome, kHome + 6, q);
        const int result =
            c.jointMove ? robot.robotServiceJointMove(mp, q, false) : robot.robotServiceLineMove(mp, q, false);
        EXPECT_EQ(result, c.moves ? 0 : zr::ErrCode_ParamError);
        EXPECT_EQ(countSent(kMove), c.moves ? 1 : 0);
        // When the move goes out, the refusal line must be absent, which levelOf reports as -1.
        EXPECT_EQ(log.levelOf("sdk log: move profile: parameter error."), c.moves ? -1 : 3);
    }
}

/* ---------- settings written while moves assemble their profiles ---------- */

// Each writer switches whole records between two consistent values; every
// assembled profile must hold one of them, never a mix. A torn record is rare
// in an ordinary build; scripts/tsan.sh runs this under TSan, which reports
// any unguarded access. The counter is relaxed so that it orders nothing: the
// profiles are read while the writer is known to be writing.
TEST(MoveSettingsThreads, ProfilesNeverSeeAHalfWrittenSetting)
{
    ServiceInterface robot;  // initialises the settings
    resetMotionSettings(robot);
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    // Each pass writes both records with the same v, alternating between 1.0 and 2.0.
    std::thread writer([&] {
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            const double v = (i % 2 == 0) ? 1.0 : 2.0;
            robot.robotServiceSetGlobalMoveJointMaxAcc(jointValues(v));
            zr::ToolInEndDesc tool{{v, v, v}, {1, 0, 0, 0}};
            robot.robotServiceSetToolKinematicsParam(tool);
            writes.fetch_add(1, std::memory_order_relaxed);
        }
    });
    int mixed = 0;
    // At least 20000 reads, and more until the writer has done 1000 writes, so the reads overlap
    // the writing.
    for (int i = 0; i < 20000 || writes.load(std::memory_order_relaxed) < 1000; ++i) {
        RobotMoveProfile profile;
        // Builds a profile straight from the process-wide settings. The ServiceInterface above is
        // never logged in.
        RobotMoveService::getCurrentMoveProfileRemoveOffset(MODEJ, zr::NO_TRACK, zr::NO_TEACH, profile);
        // A consistent snapshot has all six joint accelerations equal and the tool's x equal to
        // its z. Each difference counts as one mix.
        for (int j = 1; j < 6; ++j) mixed += profile.maxAcc.jointPara[j] != profile.maxAcc.jointPara[0];
        mixed += profile.toolInEndPosition.x != profile.toolInEndPosition.z;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(mixed, 0);
    // The writer left the acceleration and tool at 1.0 or 2.0 in the process-wide settings, so
    // they are reset here.
    resetMotionSettings(robot);
}

}  // namespace
