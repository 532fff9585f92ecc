// Moves against the bundled simulator, through the shared library and the
// public headers only. The simulator's kinematics are its own, so poses
// computed here by the library check it, and it checks the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "../sim/sim_harness.h"
#include "motionsession.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;
using namespace std::chrono_literals;

namespace {

using e2e::Events;
using e2e::Joints;
using e2e::kHome;

// Flange poses of the joint-angle pushes and the pushed end speeds.
struct Pushes {
    // Guards both vectors: the callbacks push from the library's thread, and the test thread reads
    // the vectors once the move is over.
    std::mutex mutex;
    std::vector<zr::wayPoint_S> poses;
    std::vector<double> speeds;

    // A static function with a void* context fits the library's callback signature; self must be
    // the Pushes object given at registration. The waypoint is copied into poses.
    static void onWaypoint(const zr::wayPoint_S* waypoint, void* self)
    {
        auto* p = static_cast<Pushes*>(self);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->poses.push_back(*waypoint);
    }
    // Works the same way as onWaypoint, recording each pushed end speed.
    static void onSpeed(double speed, void* self)
    {
        auto* p = static_cast<Pushes*>(self);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->speeds.push_back(speed);
    }
};

double distance(const zr::Pos& a, const zr::Pos& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Distance of p from the segment a-b.
double distanceFromSegment(const zr::Pos& p, const zr::Pos& a, const zr::Pos& b)
{
    // Projects p onto the line through a and b: t is the position along d, clamped to 0..1 so that
    // points beyond either end are measured to the nearer endpoint. Example: p=(1,1,0), a=(0,0,0),
    // b=(2,0,0) gives t=0.5, foot (1,0,0), distance 1. For p=(3,0,0), t=1.5 is clamped to 1,
    // giving distance 1 to b. len2 must be non-zero.
    const double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double v[3] = {p.x - a.x, p.y - a.y, p.z - a.z};
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / len2, 0.0, 1.0);
    return distance(p, zr::Pos{a.x + t * d[0], a.y + t * d[1], a.z + t * d[2]});
}

class SimulatorMotion : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
        // The 0.25 passed here is also the end speed the line-move test checks the pushed speeds
        // against.
        ASSERT_NO_FATAL_FAILURE(e2e::startUpForMotion(robot, sim.port(), events, 0.25));
    }
    void TearDown() override
    {
        // Runs before logout while the session is still open.
        robot.robotServiceInitGlobalMoveProfile();
        robot.robotServiceLogout();
    }

    Joints joints() { return e2e::jointAngles(robot); }

    // Until the arm reports standing still (a jog decelerates after its stop).
    bool waitUntilStopped()
    {
        // Polls every 10 ms for up to 300 tries, about 3 s, and returns false if the state never
        // becomes RobotStopped. A failed state read counts as just another try.
        for (int i = 0; i < 300; ++i) {
            zr::RobotState state;
            if (robot.robotServiceGetRobotCurrentState(state) == 0 && state == zr::RobotStopped) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Returns the largest absolute difference between matching joints, in radians.
    static double largestDifference(const Joints& a, const Joints& b)
    {
        double worst = 0;
        for (int i = 0; i < 6; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        return worst;
    }

    // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value; after
    // a failed FK, wp is still returned.
    zr::wayPoint_S pose(const Joints& q)
    {
        zr::wayPoint_S wp;
        EXPECT_EQ(robot.robotServiceRobotFk(q.data(), 6, wp), 0);
        return wp;
    }

    int jointMove(Joints q, bool block) { return robot.robotServiceJointMove(q.data(), block); }
    int lineMove(Joints q, bool block) { return robot.robotServiceLineMove(q.data(), block); }

    // The push-hz option is set to 200 so that a line move yields enough pushed poses, more than
    // the 50 the line test requires, to trace the path.
    simtest::SimProcess sim{{"--push-hz", "200"}};
    Events events;  // outlives the facade, whose event thread calls into it
    ServiceInterface robot;
};

TEST_F(SimulatorMotion, BlockingJointAndLineMovesArriveAtTheirTargets)
{
    const Joints a = {0.3, -0.3, 1.4, -0.2, 1.4, 0.2};
    // A blocking move returns only on arrival, so the joints read right after it must be within
    // 1e-4 rad of the target.
    ASSERT_EQ(jointMove(a, true), 0);
    EXPECT_LT(largestDifference(joints(), a), 1e-4);

    const Joints b = {0.1, -0.1, 1.2, -0.1, 1.5, -0.1};
    ASSERT_EQ(lineMove(b, true), 0);
    EXPECT_LT(largestDifference(joints(), b), 1e-4);
    // Event 22 must also arrive within 1 s of the blocking line move returning.
    EXPECT_TRUE(events.waitFor(22, 1s));

    zr::RobotState state;
    ASSERT_EQ(robot.robotServiceGetRobotCurrentState(state), 0);
    EXPECT_EQ(state, zr::RobotStopped);
}

TEST_F(SimulatorMotion, LineMoveRunsTheFlangeAlongTheStraightSegment)
{
    ASSERT_EQ(jointMove(kHome, true), 0);
    const Joints target = {0.35, 0.1, 1.1, -0.4, 1.4, 0.3};
    // The endpoints come from the library's own FK, so the simulator's path is checked against the
    // library's kinematics.
    const zr::Pos start = pose(kHome).cartPos, end = pose(target).cartPos;
    // Keeps the segment well away from zero length, which distanceFromSegment needs for its
    // division.
    ASSERT_GT(distance(start, end), 0.1);

    Pushes pushes;
    ASSERT_EQ(robot.robotServiceRegisterRealTimeRoadPointCallback(&Pushes::onWaypoint, &pushes), 0);
    ASSERT_EQ(robot.robotServiceRegisterRealTimeEndSpeedCallback(&Pushes::onSpeed, &pushes), 0);
    ASSERT_EQ(lineMove(target, true), 0);
    // Both callbacks are unregistered before pushes, a local, goes out of scope, since the library
    // was given its address.
    robot.robotServiceRegisterRealTimeRoadPointCallback(nullptr, nullptr);
    robot.robotServiceRegisterRealTimeEndSpeedCallback(nullptr, nullptr);

    // The lock is held for the rest of the test, so any late push waits until the checks are done.
    std::lock_guard<std::mutex> lock(pushes.mutex);
    ASSERT_GT(pushes.poses.size(), 50u);
    double worst = 0;
    for (const zr::wayPoint_S& p : pushes.poses) worst = std::max(worst, distanceFromSegment(p.cartPos, start, end));
    EXPECT_LT(worst, 0.5e-3) << "metres off the straight segment";
    EXPECT_LT(distance(pose(joints()).cartPos, end), 1e-6);

    // The pushed end speed is the flange's: it reaches the limit, never much more.
    ASSERT_FALSE(pushes.speeds.empty());
    const double fastest = *std::max_element(pushes.speeds.begin(), pushes.speeds.end());
    EXPECT_GT(fastest, 0.2);
    // With 0.25 as the limit, the fastest pushed speed must exceed 0.2 and stay below 0.25 × 1.05
    // = 0.2625, at most 5% above the limit.
    EXPECT_LT(fastest, 0.25 * 1.05);
}

TEST_F(SimulatorMotion, PauseHoldsTheArmStillAndContinueFinishesTheMove)
{
    ASSERT_EQ(jointMove(kHome, true), 0);
    const Joints target = {1.2, -0.127, 1.288, -0.153, 1.571, 0.8};
    // The home move's arrival is counted first. After the pause the count must still be 1, and
    // continuing must add exactly the second arrival.
    ASSERT_TRUE(events.waitForCount(22, 1, 2s));
    ASSERT_EQ(jointMove(target, false), 0);
    // After 300 ms the move should still be under way, so the pause lands partway along the path.
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(robot.rootServiceRobotMoveControl(zr::RobotMovePause), 0);

    const Joints held = joints();
    EXPECT_GT(largestDifference(held, target), 0.05) << "paused on the way";
    zr::RobotState state;
    ASSERT_EQ(robot.robotServiceGetRobotCurrentState(state), 0);
    EXPECT_EQ(state, zr::RobotPaused);
    std::this_thread::sleep_for(200ms);
    // Exact equality: no joint may creep while the arm is paused.
    EXPECT_EQ(joints(), held) << "a paused arm stands still";
    EXPECT_EQ(events.count(22), 1u);

    ASSERT_EQ(robot.rootServiceRobotMoveControl(zr::RobotMoveContinue), 0);
    ASSERT_TRUE(events.waitForCount(22, 2, 10s));
    EXPECT_LT(largestDifference(joints(), target), 1e-4);
}

TEST_F(SimulatorMotion, StopFromAnotherThreadEndsTheBlockingMoveWith21300)
{
    // Both stop calls go through the same sequence; the label decides whether robotMoveFastStop or
    // robotMoveStop is sent.
    for (const char* how : {"slow stop with board event", "fast stop"}) {
        SCOPED_TRACE(how);
        ASSERT_EQ(jointMove(kHome, true), 0);
        const Joints far = {1.5, -0.127, 1.288, -0.153, 1.571, 1.5};
        // The blocking move runs on another thread so that the test thread can send the stop while
        // the move waits.
        auto mover = std::async(std::launch::async, [&] { return jointMove(far, true); });
        std::this_thread::sleep_for(400ms);
        const int stop = std::string(how) == "fast stop" ? robot.robotMoveFastStop() : robot.robotMoveStop();
        EXPECT_EQ(stop, 0);
        ASSERT_EQ(mover.wait_for(10s), std::future_status::ready);
        // A blocking move ended by a stop returns 21300 instead of 0, and the arm must stop short
        // of the target and stay there.
        EXPECT_EQ(mover.get(), 21300);
        const Joints stopped = joints();
        EXPECT_GT(largestDifference(stopped, far), 0.05);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(joints(), stopped);
    }
}

TEST_F(SimulatorMotion, TargetsOutsideTheJointRangesOrOutOfReachAreRefused)
{
    Joints beyond = kHome;
    beyond[1] = 3.1;
    // 3.1 rad on joint 1 lies outside that joint's range, so the move is refused.
    EXPECT_EQ(jointMove(beyond, true), zr::ErrCode_ResponseHasError);

    // A range of motion set on the controller narrows it further.
    zr::JointRangeOfMotion range;
    range.enable = true;
    for (int j = 0; j < 6; ++j) {
        range.jointLimit[j][0] = -2.0;
        range.jointLimit[j][1] = 2.0;
    }
    // Every joint is limited to ±2 rad and joint 0's upper bound is cut to 0.5. Joint 0 at 0.8 is
    // then refused, and accepted once the range is disabled.
    range.jointLimit[0][1] = 0.5;
    ASSERT_EQ(robot.robotServiceSetJointRangeOfMotion(range), 0);
    zr::JointRangeOfMotion read;
    ASSERT_EQ(robot.robotServiceGetJointRangeOfMotion(read), 0);
    EXPECT_TRUE(read.enable);
    EXPECT_EQ(read.jointLimit[0][1], 0.5);
    Joints wide = kHome;
    wide[0] = 0.8;
    EXPECT_EQ(jointMove(wide, true), zr::ErrCode_ResponseHasError);
    range.enable = false;
    ASSERT_EQ(robot.robotServiceSetJointRangeOfMotion(range), 0);
    EXPECT_EQ(jointMove(wide, true), 0);

    // An offset that puts the target 2 m higher.
    zr::MoveRelative up;
    ServiceInterface::initMoveRelativeDataType(up);
    up.ena = true;
    up.relativePosition[2] = 2.0f;
    // An offset of 2 m above home puts the target out of reach, so both the line move and the
    // joint move to home are refused.
    ASSERT_EQ(robot.robotServiceSetMoveRelativeParam(up), 0);
    EXPECT_EQ(lineMove(kHome, true), zr::ErrCode_ResponseHasError);
    EXPECT_EQ(jointMove(kHome, true), zr::ErrCode_ResponseHasError);
}

TEST_F(SimulatorMotion, GlobalOffsetMovesTheTarget)
{
    ASSERT_EQ(jointMove(kHome, true), 0);
    zr::MoveRelative up;
    ServiceInterface::initMoveRelativeDataType(up);
    up.ena = true;
    up.relativePosition[2] = 0.03f;
    // While ena is set, the 0.03 m z offset shifts the target of the move below: the arm ends 0.03
    // m above the FK pose of the given joints, with x and orientation unchanged.
    ASSERT_EQ(robot.robotServiceSetMoveRelativeParam(up), 0);
    const Joints target = {0.2, -0.2, 1.3, -0.2, 1.5, 0.1};
    ASSERT_EQ(lineMove(target, true), 0);
    const zr::wayPoint_S reached = pose(joints()), planned = pose(target);
    EXPECT_NEAR(reached.cartPos.x, planned.cartPos.x, 1e-6);
    EXPECT_NEAR(reached.cartPos.z, planned.cartPos.z + 0.03, 1e-6);
    EXPECT_NEAR(reached.orientation.w, planned.orientation.w, 1e-6);
}

TEST_F(SimulatorMotion, TrackMovesPassThroughEveryWaypoint)
{
    ASSERT_EQ(jointMove(kHome, true), 0);
    const std::vector<Joints> points = {kHome,
                                        {0.15, -0.127, 1.288, -0.153, 1.571, 0.0},
                                        {0.3, -0.05, 1.2, -0.153, 1.571, 0.0},
                                        {0.3, 0.05, 1.1, -0.1, 1.571, 0.1}};
    for (zr::move_track kind : {zr::CARTESIAN_MOVEP, zr::JOINT_UBSPLINEINTP, zr::ARC}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ASSERT_EQ(jointMove(kHome, true), 0);
        // Each kind starts at home with the global waypoint list cleared and refilled, so the runs
        // do not share waypoints.
        robot.robotServiceClearGlobalWayPointVector();
        for (const Joints& q : points) ASSERT_EQ(robot.robotServiceAddGlobalWayPoint(q.data()), 0);
        Pushes pushes;
        ASSERT_EQ(robot.robotServiceRegisterRealTimeRoadPointCallback(&Pushes::onWaypoint, &pushes), 0);
        ASSERT_EQ(robot.robotServiceTrackMove(kind, true), 0);
        robot.robotServiceRegisterRealTimeRoadPointCallback(nullptr, nullptr);

        // An arc uses only the first three waypoints, so only those are checked, and the final
        // joint comparison is made only for the other kinds.
        const std::size_t passed = kind == zr::ARC ? 3 : points.size();  // an arc runs through three
        std::lock_guard<std::mutex> lock(pushes.mutex);
        for (std::size_t k = 0; k < passed; ++k) {
            const zr::Pos p = pose(points[k]).cartPos;
            // Distance from the path as the pushes sample it.
            double nearest = 1.0;
            for (std::size_t i = 1; i < pushes.poses.size(); ++i)
                nearest = std::min(nearest, distanceFromSegment(p, pushes.poses[i - 1].cartPos, pushes.poses[i].cartPos));
            EXPECT_LT(nearest, 1e-3) << "waypoint " << k;
        }
        if (kind != zr::ARC) {
            EXPECT_LT(largestDifference(joints(), points.back()), 1e-4);
        }
    }
}

TEST_F(SimulatorMotion, FollowModeRetargetsTheRunningMove)
{
    ASSERT_EQ(jointMove(kHome, true), 0);
    Joints first = kHome, second = kHome;
    first[0] = 1.0;
    second[0] = -0.4;
    second[5] = 0.5;
    ASSERT_TRUE(events.waitForCount(22, 1, 2s));
    ASSERT_EQ(robot.robotServiceFollowModeJointMove(first.data()), 0);
    std::this_thread::sleep_for(300ms);
    // The second target replaces the first while it is still running, so the arm never reaches
    // first.
    ASSERT_EQ(robot.robotServiceFollowModeJointMove(second.data()), 0);
    ASSERT_TRUE(events.waitForCount(22, 2, 10s));
    // The extra 100 ms would catch a late extra arrival, which would raise the count to 3.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(events.count(22), 2u) << "one arrival for the retargeted move";
    EXPECT_LT(largestDifference(joints(), second), 1e-4);
}

TEST_F(SimulatorMotion, TeachJoggingMovesTheChosenAxisUntilStopped)
{
    ASSERT_EQ(jointMove(kHome, true), 0);
    // With true, JOINT1 jogs entry 0 of Joints upward. After 300 ms it must have gained more than
    // 0.02 rad, and the other joints must not have moved at all.
    ASSERT_EQ(robot.robotServiceTeachStart(zr::JOINT1, true), 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(robot.robotServiceTeachStop(), 0);
    ASSERT_TRUE(waitUntilStopped());
    Joints jogged = joints();
    EXPECT_GT(jogged[0], kHome[0] + 0.02);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(jogged[i], kHome[i]);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(joints(), jogged);

    // Down along the base z axis.
    const zr::wayPoint_S before = pose(jogged);
    // With false, MOV_Z jogs down along base z: z must drop more than 2 mm while x, y and
    // orientation stay within 1e-6.
    ASSERT_EQ(robot.robotServiceTeachStart(zr::MOV_Z, false), 0);
    std::this_thread::sleep_for(400ms);
    ASSERT_EQ(robot.robotServiceTeachStop(), 0);
    ASSERT_TRUE(waitUntilStopped());
    const zr::wayPoint_S after = pose(joints());
    EXPECT_LT(after.cartPos.z, before.cartPos.z - 0.002);
    EXPECT_NEAR(after.cartPos.x, before.cartPos.x, 1e-6);
    EXPECT_NEAR(after.cartPos.y, before.cartPos.y, 1e-6);
    EXPECT_NEAR(after.orientation.w, before.orientation.w, 1e-6);
}

TEST_F(SimulatorMotion, RelativeAndRotateMovesReachTheComputedPose)
{
    ASSERT_EQ(jointMove(kHome, true), 0);
    zr::CoordCalibrateByJointAngleAndTool base;
    // A default-initialised calibration serves as the frame for both moves below.
    ServiceInterface::initCoordCalibrateByJointAngleAndToolDataType(base);
    zr::MoveRelative up;
    ServiceInterface::initMoveRelativeDataType(up);
    up.relativePosition[2] = 0.05f;
    // The line move goes to a target 0.05 m above the current flange position along z.
    ASSERT_EQ(robot.robotMoveLineToTargetPositionByRelative(base, up, true), 0);
    const zr::wayPoint_S home = pose(kHome), raised = pose(joints());
    EXPECT_NEAR(raised.cartPos.z, home.cartPos.z + 0.05, 1e-6);
    EXPECT_NEAR(raised.cartPos.x, home.cartPos.x, 1e-6);

    // A turn about the base z axis through the flange point.
    const double axis[3] = {0, 0, 1};
    // A 0.3 rad turn about base z through the flange point keeps the flange position and changes
    // only the orientation.
    ASSERT_EQ(robot.robotServiceRotateMove(base, axis, 0.3, true), 0);
    const zr::wayPoint_S turned = pose(joints());
    EXPECT_NEAR(distance(turned.cartPos, raised.cartPos), 0.0, 1e-6);
    // q' = qz(0.3) (x) q
    const double c = std::cos(0.15), s = std::sin(0.15);
    const zr::Ori& q = raised.orientation;
    zr::Ori expected{c * q.w - s * q.z, c * q.x - s * q.y, c * q.y + s * q.x, c * q.z + s * q.w};
    // q and −q describe the same orientation, so the expected quaternion is flipped to match the
    // sign of the reported w before comparing.
    const double sign = expected.w * turned.orientation.w < 0 ? -1 : 1;
    EXPECT_NEAR(turned.orientation.w, sign * expected.w, 1e-6);
    EXPECT_NEAR(turned.orientation.x, sign * expected.x, 1e-6);
    EXPECT_NEAR(turned.orientation.y, sign * expected.y, 1e-6);
    EXPECT_NEAR(turned.orientation.z, sign * expected.z, 1e-6);
}

TEST_F(SimulatorMotion, MotionSettingsTheControllerKeeps)
{
    // Both reduce-mode calls are expected to return false here.
    EXPECT_FALSE(robot.robotServiceEnterRobotReduceMode());
    EXPECT_FALSE(robot.robotServiceExitRobotReduceMode());
    const zr::WeaveMove weave{true, 2, 0.01, 2.0, 0.0, 0.0};
    EXPECT_EQ(robot.robotServiceSetWeaveMoveParameters(weave), 0);

    // Positions streamed in CAN-bus mode put the arm there at once.
    const Joints q = {0.1, -0.1, 1.3, -0.1, 1.5, 0.0};
    // Streamed positions are refused outside the mode. Once it is entered, the arm is at q right
    // away, compared exactly.
    EXPECT_EQ(robot.robotServiceSetRobotPosData2Canbus({pose(q)}), zr::ErrCode_ResponseHasError) << "not in the mode";
    ASSERT_EQ(robot.robotServiceEnterTcp2CanbusMode(), 0);
    ASSERT_EQ(robot.robotServiceSetRobotPosData2Canbus({pose(q)}), 0);
    EXPECT_EQ(joints(), q);
    ASSERT_EQ(robot.robotServiceLeaveTcp2CanbusMode(), 0);
}

}  // namespace
