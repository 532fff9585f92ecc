// Moves whose target is computed from the current pose: relative offsets,
// target positions and rotations.
#include <cmath>

#include "motion_fixture.h"

using namespace motiontest;

namespace {

// Starts from the service's initialised frame description and sets only its type. In these tests 0
// is the base frame, 1 the end frame, 2 a user frame, and 5 is refused.
zr::CoordCalibrateByJointAngleAndTool frameOfType(int coordType)
{
    zr::CoordCalibrateByJointAngleAndTool frame;
    ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(frame);
    frame.coordType = coordType;
    return frame;
}

// A user frame taught at three postures around kHome.
zr::CoordCalibrateByJointAngleAndTool userFrame()
{
    zr::CoordCalibrateByJointAngleAndTool frame = frameOfType(2);
    frame.methods = 3;
    // The second posture differs from the first only in joint 0 and the third only in joint 1, so
    // the three teach points are distinct.
    const double postures[3][6] = {{0, -0.127, 1.288, -0.153, 1.571, 0},
                                   {0.3, -0.127, 1.288, -0.153, 1.571, 0},
                                   {0, 0.1, 1.288, -0.153, 1.571, 0}};
    for (int i = 0; i < 3; ++i) std::copy(postures[i], postures[i] + 6, frame.jointAngleArray[i].jointPos);
    return frame;
}

// Sets only the position of the offset. The orientation keeps its initialised value.
zr::MoveRelative offset(float x, float y, float z)
{
    zr::MoveRelative relative;
    ServiceInterface::initMoveRelativeDataType(relative);
    relative.relativePosition[0] = x;
    relative.relativePosition[1] = y;
    relative.relativePosition[2] = z;
    return relative;
}

// v rotated by the unit quaternion q.
zr::Pos rotate(const zr::Ori& q, const zr::Pos& v)
{
    // Rotation matrix of a unit quaternion (w, x, y, z), the component order zr::Ori is built with
    // in sentTarget.
    const double r[3][3] = {{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.w * q.z), 2 * (q.x * q.z + q.w * q.y)},
                            {2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z - q.w * q.x)},
                            {2 * (q.x * q.z - q.w * q.y), 2 * (q.y * q.z + q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)}};
    return zr::Pos{r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
                   r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

zr::Ori multiply(const zr::Ori& a, const zr::Ori& b)
{
    // Hamilton product a·b. Applying the result rotates by b first, then by a.
    return zr::Ori{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                   a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

class RelativeMoveTest : public MotionTest {
protected:
    void SetUp() override
    {
        MotionTest::SetUp();
        // Both joint-angle commands answer kHome, so every operation reads `home` as the current
        // pose.
        acceptMoves();
        fake.respond(kJointAngle, jointAngleAnswer(kHome));
        fake.respond(kJointAngleFromController, jointAngleAnswer(kHome));
        ServiceInterface::initToolInEndDescDataType(none);
    }

    // The one waypoint of the move sent, with its joints checked against its pose.
    zr::wayPoint_S sentTarget()
    {
        // sentMove decodes the move frame. The checks below require exactly one waypoint whose
        // joints reach its Cartesian pose to 1e-9.
        const auto move = sentMove();
        EXPECT_EQ(move.roadpointvector_size(), 1);
        const auto& p = move.roadpointvector(0);
        zr::wayPoint_S target;
        target.cartPos = zr::Pos{p.cartpos().position(0).x(), p.cartpos().position(0).y(), p.cartpos().position(0).z()};
        target.orientation = zr::Ori{p.orientation().w(), p.orientation().x(), p.orientation().y(), p.orientation().z()};
        std::copy(p.jointpos().begin(), p.jointpos().end(), target.jointpos);
        const zr::wayPoint_S reached = fk(target.jointpos);
        EXPECT_NEAR(reached.cartPos.x, target.cartPos.x, 1e-9);
        EXPECT_NEAR(reached.cartPos.y, target.cartPos.y, 1e-9);
        EXPECT_NEAR(reached.cartPos.z, target.cartPos.z, 1e-9);
        return target;
    }

    // Forward kinematics of the posture the fake reports, so it is the current pose every target
    // is built from.
    const zr::wayPoint_S home = fk(kHome);
    zr::ToolInEndDesc none;
    LogCapture log;
};

TEST_F(RelativeMoveTest, BaseOffsetMovesThePositionAndKeepsTheOrientation)
{
    zr::MoveRelative relative = offset(0.1f, 0, 0);
    relative.relativeOri = zr::Ori{0, 1, 0, 0};  // ignored
    ASSERT_EQ(robot.robotMoveLineToTargetPositionByRelative(frameOfType(0), relative, false), 0);
    const zr::wayPoint_S target = sentTarget();
    // The offset is a float, so the expected x uses float 0.1 widened to double, not the decimal
    // 0.1.
    EXPECT_NEAR(target.cartPos.x, home.cartPos.x + static_cast<double>(0.1f), 1e-12);
    EXPECT_EQ(target.cartPos.y, home.cartPos.y);
    EXPECT_EQ(target.cartPos.z, home.cartPos.z);
    EXPECT_EQ(target.orientation.w, home.orientation.w);
    EXPECT_EQ(target.orientation.x, home.orientation.x);
    EXPECT_EQ(countSent(kJointAngleFromController), 1) << "relative moves read the pose with command 114";
    EXPECT_EQ(countSent(kJointAngle), 0);
}

TEST_F(RelativeMoveTest, FlangeOffsetTurnsWithTheFramesToolOrientation)
{
    zr::CoordCalibrateByJointAngleAndTool frame = frameOfType(1);
    frame.toolDesc.toolInEndOrientation = zr::Ori{std::sqrt(0.5), 0, 0, std::sqrt(0.5)};  // 90 degrees about z
    ASSERT_EQ(robot.robotMoveJointToTargetPositionByRelative(frame, offset(0.05f, 0, 0), false), 0);
    // In the end frame the offset turns with the flange orientation times the tool orientation. A
    // 90 degree turn about z sends the x offset along the flange's y axis.
    const zr::Pos d = rotate(multiply(home.orientation, frame.toolDesc.toolInEndOrientation),
                             zr::Pos{static_cast<double>(0.05f), 0, 0});
    const zr::wayPoint_S target = sentTarget();
    EXPECT_NEAR(target.cartPos.x, home.cartPos.x + d.x, 1e-12);
    EXPECT_NEAR(target.cartPos.y, home.cartPos.y + d.y, 1e-12);
    EXPECT_NEAR(target.cartPos.z, home.cartPos.z + d.z, 1e-12);
    // The joint variant sends move mode 1.
    EXPECT_EQ(sentMove().move_profile().movemode(), 1);
}

TEST_F(RelativeMoveTest, UserFrameOffsetNeedsACalibratableFrame)
{
    ASSERT_EQ(robot.robotMoveLineToTargetPositionByRelative(userFrame(), offset(0.02f, 0, 0), false), 0);
    // The frame's x axis runs from the first to the second teach point.
    const zr::wayPoint_S p1 = fk(userFrame().jointAngleArray[0].jointPos);
    const zr::wayPoint_S p2 = fk(userFrame().jointAngleArray[1].jointPos);
    // Unit vector of the frame's x axis, from the first teach point to the second; the 0.02 offset
    // must be carried along it.
    const double dx = p2.cartPos.x - p1.cartPos.x, dy = p2.cartPos.y - p1.cartPos.y, dz = p2.cartPos.z - p1.cartPos.z;
    const double n = std::sqrt(dx * dx + dy * dy + dz * dz);
    const zr::wayPoint_S target = sentTarget();
    const double step = static_cast<double>(0.02f);
    EXPECT_NEAR(target.cartPos.x, home.cartPos.x + step * dx / n, 1e-9);
    EXPECT_NEAR(target.cartPos.y, home.cartPos.y + step * dy / n, 1e-9);
    EXPECT_NEAR(target.cartPos.z, home.cartPos.z + step * dz / n, 1e-9);

    // Three equal teach points define no frame.
    fake.clearFrames();
    zr::CoordCalibrateByJointAngleAndTool degenerate = userFrame();
    // All three teach points are equal, so they span no plane.
    degenerate.jointAngleArray[1] = degenerate.jointAngleArray[2] = degenerate.jointAngleArray[0];
    const int result = robot.robotMoveLineToTargetPositionByRelative(degenerate, offset(0.02f, 0, 0), false);
    EXPECT_NE(result, 0);
    // The move returns the same code that checking the frame on its own gives.
    EXPECT_EQ(result, robot.robotServiceCheckUserCoordinate(degenerate));
    EXPECT_EQ(log.levelOf("sdk log: robotMoveToTargetPosition PlaneCalibrate return false."), 3);
    EXPECT_EQ(countSent(kMove), 0);

    // Frame type 5 is refused before any move is sent.
    EXPECT_EQ(robot.robotMoveLineToTargetPositionByRelative(frameOfType(5), offset(0.02f, 0, 0), false),
              zr::ErrCode_ParamError);
    EXPECT_EQ(countSent(kMove), 0);
}

// Only values the target is computed from are refused when not finite: a
// NaN elsewhere would not change the move.
TEST_F(RelativeMoveTest, OnlyValuesInUseMustBeFinite)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        zr::CoordCalibrateByJointAngleAndTool frame;
        zr::MoveRelative relative;
        bool moves;
    };
    zr::MoveRelative nanOri = offset(0.01f, 0, 0);
    nanOri.relativeOri = zr::Ori{nan, 0, 0, 0};
    zr::MoveRelative nanOffset = offset(0.01f, 0, 0);
    nanOffset.relativePosition[2] = static_cast<float>(nan);
    zr::CoordCalibrateByJointAngleAndTool baseNanTool = frameOfType(0);
    baseNanTool.toolDesc.toolInEndOrientation.x = nan;
    baseNanTool.toolDesc.toolInEndPosition.y = nan;
    zr::CoordCalibrateByJointAngleAndTool endNanPosition = frameOfType(1);
    endNanPosition.toolDesc.toolInEndPosition.y = nan;  // the end frame turns by the orientation only
    zr::CoordCalibrateByJointAngleAndTool endNanOri = frameOfType(1);
    endNanOri.toolDesc.toolInEndOrientation.z = nan;
    zr::CoordCalibrateByJointAngleAndTool userNanPosture = userFrame();
    userNanPosture.jointAngleArray[1].jointPos[0] = nan;
    // Values ignored here: the offset orientation in base and user frames, the base frame's tool,
    // and the end frame's tool position. Values refused: the offset position, the end frame's tool
    // orientation and a user frame's teach posture.
    const Case cases[] = {
        {"base frame, offset orientation NaN", frameOfType(0), nanOri, true},
        {"user frame, offset orientation NaN", userFrame(), nanOri, true},
        {"base frame, its tool NaN", baseNanTool, offset(0.01f, 0, 0), true},
        {"end frame, tool position NaN", endNanPosition, offset(0.01f, 0, 0), true},
        {"offset position NaN", frameOfType(0), nanOffset, false},
        {"end frame, tool orientation NaN", endNanOri, offset(0.01f, 0, 0), false},
        {"user frame, teach posture NaN", userNanPosture, offset(0.01f, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearFrames();
        log.clear();
        const int result = robot.robotMoveLineToTargetPositionByRelative(c.frame, c.relative, false);
        EXPECT_EQ(result, c.moves ? 0 : zr::ErrCode_ParamError);
        EXPECT_EQ(countSent(kMove), c.moves ? 1 : 0);
        EXPECT_EQ(log.contains("sdk log: robotMoveToTargetPositionByRelative: parameter error."), !c.moves);
    }
}

TEST_F(RelativeMoveTest, TargetPositionKeepsTheFlangeOrientation)
{
    const zr::Pos position{home.cartPos.x - 0.03, home.cartPos.y + 0.02, home.cartPos.z};
    // Preset to 9 so the checks prove the joints are written.
    double joints[6] = {9, 9, 9, 9, 9, 9};
    // Gives joints for the new position with the current flange orientation and moves nothing.
    ASSERT_EQ(robot.getJointAngleByTargetPositionKeepCurrentOri(frameOfType(0), position, none, joints), 0);
    const zr::wayPoint_S reached = fk(joints);
    EXPECT_NEAR(reached.cartPos.x, position.x, 1e-9);
    EXPECT_NEAR(reached.cartPos.y, position.y, 1e-9);
    EXPECT_NEAR(reached.orientation.w, home.orientation.w, 1e-9);
    EXPECT_NEAR(reached.orientation.z, home.orientation.z, 1e-9);
    EXPECT_EQ(countSent(kJointAngle), 1) << "target positions read the pose with command 10";
    EXPECT_EQ(countSent(kMove), 0);

    ASSERT_EQ(robot.robotMoveLineToTargetPosition(frameOfType(0), position, none, false), 0);
    // The line variant sends move mode 2.
    EXPECT_EQ(sentMove().move_profile().movemode(), 2);
    EXPECT_NEAR(sentTarget().cartPos.y, position.y, 1e-12);

    // In a user frame, computed locally from a given current waypoint.
    zr::wayPoint_S target;
    const zr::Pos userPosition{0.01, 0.02, 0.0};
    // Static and computed from the waypoint passed in; nothing is sent to the controller.
    ASSERT_EQ(ServiceInterface::getTargetWaypointByPosition(home, userFrame(), userPosition, none, target), 0);
    zr::Pos flange;
    zr::Ori flangeOri;
    zr::Pos userPos;
    zr::Ori userOri;
    // The expected pose takes home's orientation in user terms, sets the given user position, and
    // converts that back to base.
    ASSERT_EQ(robot.baseToUserCoordinate(home.cartPos, home.orientation, userFrame(), none, userPos, userOri), 0);
    ASSERT_EQ(robot.userToBaseCoordinate(userPosition, userOri, userFrame(), none, flange, flangeOri), 0);
    EXPECT_NEAR(target.cartPos.x, flange.x, 1e-12);
    EXPECT_NEAR(target.cartPos.z, flange.z, 1e-12);
    // Exact equality: the orientation is carried over, not recomputed.
    EXPECT_EQ(target.orientation.w, home.orientation.w);
}

TEST_F(RelativeMoveTest, TargetPositionInTheFlangeFrameIsRefusedAfterReadingThePose)
{
    double joints[6];
    EXPECT_EQ(robot.getJointAngleByTargetPositionKeepCurrentOri(frameOfType(1), zr::Pos{0, 0, 0}, none, joints),
              zr::ErrCode_ParamError);
    EXPECT_EQ(robot.robotMoveJointToTargetPosition(frameOfType(1), zr::Pos{0, 0, 0}, none, true),
              zr::ErrCode_ParamError);
    // Both calls read the pose before refusing the flange frame: two reads, no move.
    EXPECT_EQ(countSent(kJointAngle), 2);
    EXPECT_EQ(countSent(kMove), 0);
}

TEST_F(RelativeMoveTest, RotateMoveCarriesAngleAndBaseAxis)
{
    const double axis[3] = {0, 1, 0};
    ASSERT_EQ(robot.robotServiceRotateMove(frameOfType(0), axis, -0.4, false), 0);
    const auto move = sentMove();
    // The rotation goes out as a linear move with teach mode 11.
    EXPECT_EQ(move.move_profile().movemode(), 2);
    EXPECT_EQ(move.move_profile().teachmode(), 11);
    const auto& p = move.roadpointvector(0);
    // The move's orientation field carries the angle in w and the base axis in x, y and z.
    EXPECT_EQ(p.orientation().w(), -0.4);
    EXPECT_EQ(p.orientation().x(), 0.0);
    EXPECT_EQ(p.orientation().y(), 1.0);
    // Position and joints are the current ones; only the rotation fields carry the request.
    EXPECT_EQ(p.cartpos().position(0).x(), home.cartPos.x);
    EXPECT_EQ(joints(p), std::vector<double>(kHome, kHome + 6));

    // An axis that cannot be turned into base terms: reported, nothing moves.
    fake.clearFrames();
    testing::internal::CaptureStdout();
    // In the end frame the axis cannot be converted here. The zero axis is printed and the call
    // refused.
    EXPECT_EQ(robot.robotServiceRotateMove(frameOfType(1), axis, 0.4, false), zr::ErrCode_ParamError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "baseRotateAxis0,0,0\n");
    EXPECT_EQ(countSent(kMove), 0);
}

TEST_F(RelativeMoveTest, UnreadablePoseStopsEveryOperationBeforeItMoves)
{
    // Both joint-angle commands now answer with an error, whichever one an operation reads.
    fake.respond(kJointAngle, jointAngleAnswer(kHome, 1));
    fake.respond(kJointAngleFromController, jointAngleAnswer(kHome, 1));
    double joints[6];
    const double axis[3] = {0, 0, 1};
    const zr::Pos position{0.3, 0, 0.4};
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"relative line", [&] { return robot.robotMoveLineToTargetPositionByRelative(frameOfType(0), offset(0, 0, 0.01f), true); }},
        {"relative joint", [&] { return robot.robotMoveJointToTargetPositionByRelative(frameOfType(0), offset(0, 0, 0.01f), true); }},
        {"position line", [&] { return robot.robotMoveLineToTargetPosition(frameOfType(0), position, none, true); }},
        {"position joint", [&] { return robot.robotMoveJointToTargetPosition(frameOfType(0), position, none, true); }},
        {"joint angles", [&] { return robot.getJointAngleByTargetPositionKeepCurrentOri(frameOfType(0), position, none, joints); }},
        {"rotate", [&] { return robot.robotServiceRotateMove(frameOfType(0), axis, 0.1, true); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        log.clear();
        // Each operation stops right after the failed read, with the same error code and log line.
        EXPECT_EQ(call.second(), zr::ErrCode_ResponseHasError);
        EXPECT_EQ(log.levelOf("sdk log: getCurrentJointAngle error."), 3);
    }
    EXPECT_EQ(countSent(kMove), 0);
    zr::wayPoint_S current;
    EXPECT_EQ(robot.robotServiceGetCurrentWaypointInfo(current), zr::ErrCode_ResponseHasError);
}

TEST_F(RelativeMoveTest, CurrentWaypointIsTheForwardKinematicsOfTheJoints)
{
    zr::wayPoint_S current;
    ASSERT_EQ(robot.robotServiceGetCurrentWaypointInfo(current), 0);
    // Exact equality: the current waypoint is forward kinematics of the reported joints with
    // nothing else applied.
    EXPECT_EQ(current.cartPos.x, home.cartPos.x);
    EXPECT_EQ(current.orientation.z, home.orientation.z);
    EXPECT_EQ(current.jointpos[2], kHome[2]);
}

}  // namespace
