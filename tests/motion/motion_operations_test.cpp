// Every motion operation that talks to the controller: what it sends and how
// the controller's answer becomes its result; then the operations with rules
// of their own (teach jogging, move control, reduced mode, joint range,
// regulated speed, the line move's pose).
#include <functional>

#include "communication/robotcontrolservices.h"
#include "motion/robotmoveservice.h"
#include "motion_fixture.h"

using namespace motiontest;

namespace {

// The angles of the three global waypoints and of each joint or line move in the table. They
// differ from kHome, so the sent joints show which angles were used.
const double kTarget[6] = {0.2, -0.1, 1.2, -0.2, 1.5, 0.3};

// The frame exactly as the library's init routine leaves it, with no field changed.
zr::CoordCalibrateByJointAngleAndTool baseFrame()
{
    zr::CoordCalibrateByJointAngleAndTool frame;
    ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(frame);
    return frame;
}

// One operation: the command it sends, how it is called and what its request holds.
struct Row {
    const char* name;
    int command;
    // The two reduced-mode rows turn their bool into 1 or 0 here, so every row returns an int.
    std::function<int(ServiceInterface&)> call;
    // Run on the recorded request only when the controller answered with code 0.
    std::function<void(const Bytes&)> checkRequest;
};

// For operations whose request has no body: the recorded payload must be empty.
std::function<void(const Bytes&)> noPayload()
{
    return [](const Bytes& payload) { EXPECT_TRUE(payload.empty()); };
}

// A move of one waypoint with the given move mode, whose joints are `q`.
std::function<void(const Bytes&)> oneWaypoint(int moveMode, const double* q)
{
    // q is captured as a pointer, so the array must outlive the check. rows() passes its static
    // copy.
    return [moveMode, q](const Bytes& payload) {
        auto move = parseAs<pm::RobotMove>(payload);
        EXPECT_EQ(move.move_profile().movemode(), moveMode);
        ASSERT_EQ(move.roadpointvector_size(), 1);
        EXPECT_EQ(joints(move.roadpointvector(0)), std::vector<double>(q, q + 6));
    };
}

std::function<void(const Bytes&)> doubles(std::vector<double> expected)
{
    return [expected](const Bytes& payload) { EXPECT_EQ(doubleVector(payload), expected); };
}

class MotionOperationsTest : public MotionTest {
protected:
    // Both joint-angle commands answer kHome, so any operation that reads the current position
    // starts from that posture. The three kTarget points fill the global list that the track-move
    // row expects to see as three road points.
    void SetUp() override
    {
        MotionTest::SetUp();
        fake.respond(kJointAngle, jointAngleAnswer(kHome));
        fake.respond(kJointAngleFromController, jointAngleAnswer(kHome));
        robot.robotServiceClearGlobalWayPointVector();
        for (int i = 0; i < 3; ++i) robot.robotServiceAddGlobalWayPoint(kTarget);
    }

    std::vector<Row> rows()
    {
        // These are static so the capture-less row lambdas can read q and profile. They are
        // refilled on every call to rows(), so no earlier call leaves changed values behind.
        static double q[6];
        std::copy(kTarget, kTarget + 6, q);
        static zr::MoveProfile_t profile;
        // Zeroed first, so every field that the init routines and the limit loop do not set is
        // zero.
        std::memset(&profile, 0, sizeof(profile));
        ServiceInterface::initMoveRelativeDataType(profile.relativeMove);
        ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(profile.userCoord);
        ServiceInterface::initToolInEndDescDataType(profile.toolInEndDesc);
        for (int i = 0; i < 6; ++i) profile.jointMaxAcc.jointPara[i] = profile.jointMaxVelc.jointPara[i] = 1.0;
        profile.endMaxLineAcc = profile.endMaxLineVelc = 0.1;
        zr::JointRangeOfMotion range;
        range.enable = true;
        // Joint j gets limits -(1+j) and 1+j. The row for command 111 expects them flattened as
        // the enable flag 1 followed by lower and upper limits per joint: 1, -1, 1, -2, 2, and so
        // on up to 6.
        for (int j = 0; j < 6; ++j) {
            range.jointLimit[j][0] = -1.0 - j;
            range.jointLimit[j][1] = 1.0 + j;
        }
        // Expected on the wire as doubles in field order, with the true flag as 1: 1, 3, 0.1, 0.2,
        // 0.3, 0.4.
        const zr::WeaveMove weave{true, 3, 0.1, 0.2, 0.3, 0.4};
        zr::MoveRelative up;
        ServiceInterface::initMoveRelativeDataType(up);
        // A rise of 0.05 along z. 0.05f widens to a value within 1e-9 of 0.05, well inside the
        // 1e-7 tolerance of its row.
        up.relativePosition[2] = 0.05f;
        zr::ToolInEndDesc none;
        ServiceInterface::initToolInEndDescDataType(none);
        const zr::wayPoint_S home = fk(kHome);
        // Taken 0.02 along x from the pose of kHome, the posture the joint-angle replies report as
        // current.
        const zr::Pos nearby{home.cartPos.x + 0.02, home.cartPos.y, home.cartPos.z};
        const double zAxis[3] = {0, 0, 1};

        return {
            {"joint move to a waypoint", kMove,
             [](ServiceInterface& r) {
                 // The waypoint's pose comes from fk(q), so its joints and pose agree.
                 zr::wayPoint_S wp = fk(q);
                 return r.robotServiceJointMove(wp, false);
             },
             oneWaypoint(1, q)},
            {"joint move to angles", kMove, [](ServiceInterface& r) { return r.robotServiceJointMove(q, false); },
             oneWaypoint(1, q)},
            {"joint move with a profile", kMove,
             [](ServiceInterface& r) { return r.robotServiceJointMove(profile, q, false); }, oneWaypoint(1, q)},
            {"line move to a waypoint", kMove,
             [](ServiceInterface& r) {
                 zr::wayPoint_S wp = fk(q);
                 return r.robotServiceLineMove(wp, false);
             },
             oneWaypoint(2, q)},
            {"line move to angles", kMove, [](ServiceInterface& r) { return r.robotServiceLineMove(q, false); },
             oneWaypoint(2, q)},
            {"line move with a profile", kMove,
             [](ServiceInterface& r) { return r.robotServiceLineMove(profile, q, false); }, oneWaypoint(2, q)},
            {"follow-mode joint move", kMove, [](ServiceInterface& r) { return r.robotServiceFollowModeJointMove(q); },
             [](const Bytes& payload) {
                 // Follow mode is expected to be a plain joint move whose profile also carries
                 // submovemode 1.
                 oneWaypoint(1, q)(payload);
                 EXPECT_EQ(parseAs<pm::RobotMove>(payload).move_profile().submovemode(), 1);
             }},
            {"track move", kMove, [](ServiceInterface& r) { return r.robotServiceTrackMove(zr::CARTESIAN_MOVEP, false); },
             [](const Bytes& payload) { EXPECT_EQ(parseAs<pm::RobotMove>(payload).roadpointvector_size(), 3); }},
            {"teach start", kTeachStart, [](ServiceInterface& r) { return r.robotServiceTeachStart(zr::JOINT2, true); },
             [](const Bytes& payload) { EXPECT_EQ(parseAs<pm::RobotTeachMove>(payload).move_profile().teachmode(), 2); }},
            {"teach stop", kTeachStop, [](ServiceInterface& r) { return r.robotServiceTeachStop(); }, noPayload()},
            {"enter CAN-bus mode", 75, [](ServiceInterface& r) { return r.robotServiceEnterTcp2CanbusMode(); }, noPayload()},
            {"leave CAN-bus mode", 76, [](ServiceInterface& r) { return r.robotServiceLeaveTcp2CanbusMode(); }, noPayload()},
            {"positions to the CAN bus", 77,
             [](ServiceInterface& r) { return r.robotServiceSetRobotPosData2Canbus({fk(q), fk(kHome)}); },
             [](const Bytes& payload) {
                 // The CAN-bus positions are expected to travel with an all-zero profile: move
                 // mode 0, a zero quaternion, zero blend and zero limits. The global profile that
                 // other moves carry is not used here.
                 auto move = parseAs<pm::RobotMove>(payload);
                 ASSERT_EQ(move.roadpointvector_size(), 2);
                 const auto& p = move.move_profile();
                 EXPECT_EQ(p.movemode(), 0);
                 EXPECT_EQ(p.toolinendorientation().w(), 0.0) << "an all-zero profile";
                 EXPECT_EQ(p.blendradius(), 0.0f);
                 EXPECT_EQ(jointList(p.maxvelc()), std::vector<double>(6, 0.0));
             }},
            {"enter reduced mode", 126, [](ServiceInterface& r) { return r.robotServiceEnterRobotReduceMode() ? 1 : 0; },
             noPayload()},
            {"exit reduced mode", 127, [](ServiceInterface& r) { return r.robotServiceExitRobotReduceMode() ? 1 : 0; },
             noPayload()},
            {"set joint range of motion", 111, [range](ServiceInterface& r) { return r.robotServiceSetJointRangeOfMotion(range); },
             doubles({1, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6})},
            {"set weaving", 110, [weave](ServiceInterface& r) { return r.robotServiceSetWeaveMoveParameters(weave); },
             doubles({1, 3, 0.1, 0.2, 0.3, 0.4})},
            {"line move by a relative offset", kMove,
             [up](ServiceInterface& r) { return r.robotMoveLineToTargetPositionByRelative(baseFrame(), up, false); },
             [home](const Bytes& payload) {
                 // The target pose is the home pose lifted by the offset, so only z is checked
                 // against home plus 0.05.
                 auto move = parseAs<pm::RobotMove>(payload);
                 EXPECT_EQ(move.move_profile().movemode(), 2);
                 EXPECT_NEAR(move.roadpointvector(0).cartpos().position(0).z(), home.cartPos.z + 0.05, 1e-7);
             }},
            {"joint move by a relative offset", kMove,
             [up](ServiceInterface& r) { return r.robotMoveJointToTargetPositionByRelative(baseFrame(), up, false); },
             [](const Bytes& payload) { EXPECT_EQ(parseAs<pm::RobotMove>(payload).move_profile().movemode(), 1); }},
            {"line move to a position", kMove,
             [nearby, none](ServiceInterface& r) { return r.robotMoveLineToTargetPosition(baseFrame(), nearby, none, false); },
             [nearby](const Bytes& payload) {
                 auto move = parseAs<pm::RobotMove>(payload);
                 EXPECT_EQ(move.move_profile().movemode(), 2);
                 EXPECT_NEAR(move.roadpointvector(0).cartpos().position(0).x(), nearby.x, 1e-9);
             }},
            {"joint move to a position", kMove,
             [nearby, none](ServiceInterface& r) { return r.robotMoveJointToTargetPosition(baseFrame(), nearby, none, false); },
             [](const Bytes& payload) { EXPECT_EQ(parseAs<pm::RobotMove>(payload).move_profile().movemode(), 1); }},
            {"rotate move", kMove,
             [zAxis](ServiceInterface& r) { return r.robotServiceRotateMove(baseFrame(), zAxis, 0.5, false); },
             [](const Bytes& payload) {
                 // Expected teach mode 11, with w carrying the 0.5 passed as the angle and z the z
                 // component of zAxis.
                 auto move = parseAs<pm::RobotMove>(payload);
                 EXPECT_EQ(move.move_profile().teachmode(), 11);
                 EXPECT_EQ(move.roadpointvector(0).orientation().w(), 0.5);
                 EXPECT_EQ(move.roadpointvector(0).orientation().z(), 1.0);
             }},
        };
    }
};

TEST_F(MotionOperationsTest, EachOperationSendsItsRequestAndMapsTheControllerCode)
{
    // A controller code and the result it must produce: 0 gives 0, 1 gives
    // ErrCode_ResponseHasError, 4 gives ErrCode_RealRobotNotExist.
    struct Answer {
        int code;
        int result;
    };
    for (const Row& row : rows()) {
        for (const Answer a : {Answer{0, 0}, Answer{1, zr::ErrCode_ResponseHasError},
                               Answer{4, zr::ErrCode_RealRobotNotExist}}) {
            SCOPED_TRACE(std::string(row.name) + ", controller code " + std::to_string(a.code));
            // Scripted before clearFrames. The expected result depends on this reply still being
            // in place when the call runs, while the count below sees only this call's request.
            fake.respond(row.command, commonResult(a.code));
            fake.clearFrames();
            const int result = row.call(robot);
            // The reduced-mode operations report only failed (1) or not (0).
            const bool truthValue = row.command == 126 || row.command == 127;
            // For commands 126 and 127, any nonzero expected code collapses to 1. For example,
            // controller code 4 expects 1 here rather than ErrCode_RealRobotNotExist.
            EXPECT_EQ(result, truthValue ? (a.result != 0 ? 1 : 0) : a.result);
            EXPECT_EQ(countSent(row.command), 1);
            // Request contents are checked only on success. The failing passes check the result
            // and the count alone.
            if (a.code == 0) row.checkRequest(sent(row.command));
        }
    }
}

// What the application passes in that no request can carry.
TEST_F(MotionOperationsTest, NullArraysAreRefusedWithoutSending)
{
    // Moves are answered, so a request sent in error would succeed and show up only in the final
    // count.
    acceptMoves();
    zr::MoveProfile_t profile;
    std::memset(&profile, 0, sizeof(profile));
    zr::Pos position{0.3, 0, 0.5};
    zr::ToolInEndDesc none;
    ServiceInterface::initToolInEndDescDataType(none);
    // Shared by the five move calls that refuse a null target array.
    const char* const target = "sdk log: move target joint angles: parameter error.";
    const struct {
        const char* name;
        std::function<int()> call;
        const char* line;  // names what was refused
    } calls[] = {
        {"joint move", [&] { return robot.robotServiceJointMove(static_cast<double*>(nullptr), true); }, target},
        {"joint move with profile", [&] { return robot.robotServiceJointMove(profile, nullptr, true); }, target},
        {"line move", [&] { return robot.robotServiceLineMove(static_cast<double*>(nullptr), true); }, target},
        {"line move with profile", [&] { return robot.robotServiceLineMove(profile, nullptr, true); }, target},
        {"follow move", [&] { return robot.robotServiceFollowModeJointMove(nullptr); }, target},
        {"rotate move", [&] { return robot.robotServiceRotateMove(baseFrame(), nullptr, 0.1, true); },
         "sdk log: robotLineRotateMove: parameter error."},
        {"joint angles for a position",
         [&] { return robot.getJointAngleByTargetPositionKeepCurrentOri(baseFrame(), position, none, nullptr); },
         "sdk log: getJointAngleByTargetPositionKeepCurrentOri: parameter error."},
        {"global waypoint", [&] { return robot.robotServiceAddGlobalWayPoint(static_cast<double*>(nullptr)); },
         "sdk log: addWayPoint: parameter error."},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.name);
        // A fresh capture per call, so levelOf sees only that call's lines. Each refusal is
        // expected at level 3.
        LogCapture log;
        EXPECT_EQ(call.call(), zr::ErrCode_ParamError);
        EXPECT_EQ(log.levelOf(call.line), 3);
    }
    // Only move requests are counted. The joint-angle and waypoint calls are judged by their code
    // and line alone.
    EXPECT_EQ(countSent(kMove), 0);
}

TEST_F(MotionOperationsTest, TeachStartSendsTheJogProfileAndTheTeachFrame)
{
    acceptMoves();
    // The setter stores the frame and the teach request copies it. The values 1, 4 and 0.12 are
    // set so they can be recognised in the request.
    zr::CoordCalibrateByJointAngleAndTool frame = baseFrame();
    frame.coordType = 1;
    frame.methods = 4;
    frame.toolDesc.toolInEndPosition.z = 0.12;
    ASSERT_EQ(robot.robotServiceSetTeachCoordinateSystem(frame), 0);

    // A Cartesian jog along z with true is expected as move mode 2, teach mode 9 and loop count 1.
    // Its first velocity entry is 0.03, the end line limit after the profile init, rather than a
    // joint limit.
    ASSERT_EQ(robot.robotServiceTeachStart(zr::MOV_Z, true), 0);
    auto teach = parseAs<pm::RobotTeachMove>(sent(kTeachStart));
    EXPECT_EQ(teach.move_profile().movemode(), 2);
    EXPECT_EQ(teach.move_profile().submovemode(), 1);
    EXPECT_EQ(teach.move_profile().teachmode(), 9);
    EXPECT_EQ(teach.move_profile().circularlooptimes(), 1);
    EXPECT_EQ(jointList(teach.move_profile().maxvelc())[0], 0.03) << "Cartesian jogging takes the end limits";
    EXPECT_EQ(teach.coordinatesystemtype(), 1);
    ASSERT_EQ(teach.calibratemathod_size(), 1);
    EXPECT_EQ(teach.calibratemathod(0), 4);
    ASSERT_EQ(teach.toolinenddesc_size(), 1);
    EXPECT_EQ(teach.toolinenddesc(0).toolinendposition().z(), 0.12);

    fake.clearFrames();
    // A joint jog with false is expected as move mode 1, teach mode 3 and loop count 0.
    // Submovemode stays 1 in both cases.
    ASSERT_EQ(robot.robotServiceTeachStart(zr::JOINT3, false), 0);
    teach = parseAs<pm::RobotTeachMove>(sent(kTeachStart));
    EXPECT_EQ(teach.move_profile().movemode(), 1);
    EXPECT_EQ(teach.move_profile().submovemode(), 1);
    EXPECT_EQ(teach.move_profile().teachmode(), 3);
    EXPECT_EQ(teach.move_profile().circularlooptimes(), 0);
}

TEST_F(MotionOperationsTest, MoveControlCommandsAndTheirLines)
{
    // Every control command gets the same reply, moveControlAnswer(2), and each call is still
    // expected to return 0.
    for (int type : {kSlowStop, kFastStop, kPause, kContinue, kSlowStopWithBoardEvent})
        fake.respond(type, moveControlAnswer(2));
    // One capture serves all cases and is cleared per case, so each case checks only its own
    // lines.
    LogCapture log;
    struct Case {
        const char* name;
        std::function<int()> call;
        int command;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"slow stop", [&] { return robot.rootServiceRobotMoveControl(zr::RobotMoveSlowStop); }, kSlowStop,
         {"sdk log: user ready call move slow stop.", "sdk log: user call move slow stop finish."}},
        {"pause", [&] { return robot.rootServiceRobotMoveControl(zr::RobotMovePause); }, kPause,
         {"sdk log: user ready call move pause.", "sdk log: user call move pause finish."}},
        {"continue", [&] { return robot.rootServiceRobotMoveControl(zr::RobotMoveContinue); }, kContinue,
         {"sdk log: user ready call move continue.", "sdk log: user call move continue finish."}},
        {"fast stop", [&] { return robot.robotMoveFastStop(); }, kFastStop, {}},
        {"stop raising the board event", [&] { return robot.robotMoveStop(); }, kSlowStopWithBoardEvent,
         {"sdk log: user ready call move slow stop and board event."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearFrames();
        log.clear();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(countSent(c.command), 1);
        // Every listed line must appear at level 0. The fast stop lists none, so only its count is
        // checked.
        for (const std::string& line : c.lines) EXPECT_EQ(log.levelOf(line), 0) << line;
    }

    // An unknown command sends nothing; the facade still writes its line.
    fake.clearFrames();
    // Command 5 matches none of the cases. The facade still prints its line to stdout, which gtest
    // captures here.
    testing::internal::CaptureStdout();
    EXPECT_EQ(robot.rootServiceRobotMoveControl(static_cast<zr::RobotMoveControlCommand>(5)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rootServiceRobotMoveControl called.cmd:5\n");
    // The 50 ms pause gives a request sent in error time to reach the fake before the frames are
    // checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(fake.frames().empty());
}

TEST_F(MotionOperationsTest, ReducedModeReportsFailureAsTrue)
{
    fake.respond(126, commonResult(0));
    // Code 0 gives false and code 2 gives true: the bool is true when the controller reports an
    // error.
    EXPECT_FALSE(robot.robotServiceEnterRobotReduceMode());
    fake.respond(127, commonResult(2));
    EXPECT_TRUE(robot.robotServiceExitRobotReduceMode());
}

TEST_F(MotionOperationsTest, LineMoveWritesThePoseOfItsJointsIntoTheCallersWaypoint)
{
    acceptMoves();
    zr::wayPoint_S target = fk(kHome);  // a pose that does not belong to the joints below
    std::copy(kTarget, kTarget + 6, target.jointpos);
    // The line move recomputes the pose from target.jointpos and writes it back into target,
    // replacing the pose taken from kHome.
    ASSERT_EQ(robot.robotServiceLineMove(target, false), 0);
    const zr::wayPoint_S expected = fk(kTarget);
    EXPECT_EQ(target.cartPos.x, expected.cartPos.x);
    EXPECT_EQ(target.cartPos.z, expected.cartPos.z);
    EXPECT_EQ(target.orientation.w, expected.orientation.w);
    EXPECT_EQ(target.orientation.y, expected.orientation.y);
    auto move = sentMove();
    // The sent road point carries the recomputed pose, not the one the caller passed in.
    EXPECT_EQ(move.roadpointvector(0).cartpos().position(0).x(), expected.cartPos.x);
}

TEST_F(MotionOperationsTest, JointRangeOfMotionIsReadOnlyFromAFullReply)
{
    // 13 values: the enable flag, then a lower and an upper limit for each of the six joints.
    const std::vector<double> full = {1, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6};
    zr::JointRangeOfMotion range;
    std::memset(&range, 0, sizeof(range));
    fake.respond(119, doubleVectorAnswer(full));
    ASSERT_EQ(robot.robotServiceGetJointRangeOfMotion(range), 0);
    EXPECT_TRUE(range.enable);
    EXPECT_EQ(range.jointLimit[0][0], -1);
    EXPECT_EQ(range.jointLimit[5][1], 6);

    LogCapture log;
    const zr::JointRangeOfMotion before = range;
    // Three values where 13 are needed: the read fails with ErrCode_ResolveResponseFailed, logs
    // both counts, and leaves range as it was.
    fake.respond(119, doubleVectorAnswer({0, -9, 9}));
    EXPECT_EQ(robot.robotServiceGetJointRangeOfMotion(range), zr::ErrCode_ResolveResponseFailed);
    EXPECT_EQ(log.levelOf("sdk log: JointRangeOfMotion response holds 3 values, 13 expected."), 3);
    EXPECT_EQ(std::memcmp(&range, &before, sizeof(range)), 0) << "a short reply leaves the record unchanged";

    // An error code in an otherwise full reply gives ErrCode_ResponseHasError.
    fake.respond(119, doubleVectorAnswer(full, 1));
    EXPECT_EQ(robot.robotServiceGetJointRangeOfMotion(range), zr::ErrCode_ResponseHasError);
    // A payload that does not parse as the reply gives ErrCode_CreateRequestFailed.
    fake.respond(119, Bytes("\xff\xff", 2));
    EXPECT_EQ(robot.robotServiceGetJointRangeOfMotion(range), zr::ErrCode_CreateRequestFailed);
    // Neither of the last two failures wrote into range.
    EXPECT_EQ(std::memcmp(&range, &before, sizeof(range)), 0);
}

// The regulated-speed services have no facade operation: exercised on a
// motion service of its own.
TEST(RegulatedSpeed, ConfigTravelsAsFourteenValuesAndIsReadOnlyWhenComplete)
{
    FakeController fake;
    fake.respond(0, loginAnswer(0, kDh));
    fake.respond(87, generalData({}, {false}, 0));
    fake.respond(125, generalData({}, {false}, 0));
    // A motion service on a link of its own, logged in with the same scripted replies as
    // MotionTest::SetUp.
    RobotControlServices link;
    RobotMoveService motion(&link);
    zr::RobotType type;
    zr::RobotDhPara dh;
    ASSERT_EQ(link.loginService("127.0.0.1", fake.port(), "u", "p", type, dh), 0);

    zr::RegulateSpeedModeConfig_t config;
    config.value1 = 7;
    config.value2 = 8;
    for (int i = 0; i < 6; ++i) {
        config.jointValues1[i] = i;
        config.jointValues2[i] = 10 + i;
    }
    fake.respond(135, commonResult(0));
    ASSERT_EQ(motion.setRegulateSpeedModeConfigService(config), 0);
    // Sent order is jointValues1, then jointValues2, then value1 and value2: 14 doubles in all.
    EXPECT_EQ(doubleVector(fake.waitForCommand(135, 1s)->payload),
              (std::vector<double>{0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 7, 8}));

    fake.respond(137, commonResult(0));
    ASSERT_EQ(motion.enableRegulateSpeedModeService(true), 0);
    // The enable flag goes out as a single int, 1 for true.
    EXPECT_EQ(intVector(fake.waitForCommand(137, 1s)->payload), std::vector<int>{1});

    zr::RegulateSpeedModeConfig_t read;
    std::memset(&read, 0, sizeof(read));
    // A full reply is read back in the order it is sent: 20 to 25 into jointValues1, 30 to 35 into
    // jointValues2, then 1.5 and 2.5.
    fake.respond(136, doubleVectorAnswer({20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 1.5, 2.5}));
    ASSERT_EQ(motion.getRegulateSpeedModeConfigService(read), 0);
    EXPECT_EQ(read.jointValues1[1], 21);
    EXPECT_EQ(read.jointValues2[5], 35);
    EXPECT_EQ(read.value1, 1.5);
    EXPECT_EQ(read.value2, 2.5);

    zr::RegulateSpeedModeConfig_t untouched = read;
    // A short reply still returns the controller's code 0 but leaves the record untouched. The
    // joint-range read, by contrast, reports a short reply as an error.
    fake.respond(136, doubleVectorAnswer({1, 2, 3}));
    EXPECT_EQ(motion.getRegulateSpeedModeConfigService(read), 0) << "the code is returned either way";
    EXPECT_EQ(std::memcmp(&read, &untouched, sizeof(read)), 0);
    // A payload that does not parse gives ErrCode_CreateRequestFailed.
    fake.respond(136, Bytes("\x01", 1));
    EXPECT_EQ(motion.getRegulateSpeedModeConfigService(read), zr::ErrCode_CreateRequestFailed);
    // This link is not managed by a fixture, so it is logged out here.
    link.logoutService();
}

}  // namespace
