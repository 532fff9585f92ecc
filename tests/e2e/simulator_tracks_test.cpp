// Offline tracks, pose-file tracks and the excitation trajectory against the
// bundled simulator, through the shared library and the public headers only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../sim/sim_harness.h"
#include "motionsession.h"
#include "../support/posefiles.h"
#include "../support/tempfile.h"
#include "serviceinterface.h"

namespace zr = zarn_robot_namespace;
using namespace std::chrono_literals;
using zarn_test::TempFile;

namespace {

using e2e::Events;
using e2e::Joints;
using e2e::kHome;

// Records the step indices pushed during a MoveP track. The mutex is needed because the callback
// runs on a library thread while the test reads afterwards.
struct Progress {
    std::mutex mutex;
    std::vector<int> indices;
    static void onStep(int index, void* self)
    {
        auto* p = static_cast<Progress*>(self);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->indices.push_back(index);
    }
};

class SimulatorTracks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
        ASSERT_NO_FATAL_FAILURE(e2e::startUpForMotion(robot, sim.port(), events, 0.1));
    }
    void TearDown() override
    {
        // The step callback is cleared before logout so the library no longer holds the address of
        // progress.
        robot.robotServiceRegisterMovepStepNumNotifyCallback(nullptr, nullptr);
        robot.robotServiceInitGlobalMoveProfile();
        robot.robotServiceLogout();
    }

    Joints joints() { return e2e::jointAngles(robot); }

    simtest::SimProcess sim;
    Events events;      // outlive the facade, whose threads call into them
    Progress progress;
    ServiceInterface robot;
};

// A weld seam of 30 mm, then 10 mm back over it: two MoveP pieces. The
// progress runs through the file's pose indices in order and ends at the last.
TEST_F(SimulatorTracks, PoseFileTrackReportsIncreasingPoseIndices)
{
    zr::ToolInEndDesc torch;
    ServiceInterface::initToolInEndDescDataType(torch);
    torch.toolInEndPosition.z = 0.05;
    std::vector<std::array<double, 3>> seam;
    zarn_test::appendLine(seam, {0, 0, 0}, {30, 0, 0}, 30, true);
    zarn_test::appendLine(seam, {30, 0, 0}, {20, 0, 0}, 10, false);
    // The pose file places the seam relative to the torch pose at kHome, as computed by the
    // library.
    TempFile file(zarn_test::posePath(zarn_test::toolPoseAt(robot, kHome.data(), torch), seam));

    std::vector<ServiceInterface::FlangeAndToolInfo> poses;
    std::vector<int> split;
    Joints start = joints();
    ASSERT_EQ(robot.sorvikRoadPointHandle(file.c_str(), start.data(), torch, poses, split), 0);
    // split lists the piece boundaries by pose index: 0 to 30 for the first line and 30 to 40 for
    // the way back, so 40 is the last index.
    ASSERT_EQ(split, (std::vector<int>{0, 30, 40}));

    robot.robotServiceRegisterMovepStepNumNotifyCallback(&Progress::onStep, &progress);
    ASSERT_EQ(robot.moveSorvikTrack(file.c_str(), start.data(), torch), 0);

    std::lock_guard<std::mutex> lock(progress.mutex);
    ASSERT_FALSE(progress.indices.empty());
    // Indices must be strictly increasing; a repeated or backward index fails.
    for (std::size_t i = 1; i < progress.indices.size(); ++i)
        ASSERT_LT(progress.indices[i - 1], progress.indices[i]) << "at report " << i;
    EXPECT_EQ(progress.indices.back(), 40);
    const Joints end = joints();
    // The final joints must match the joint angles the handling step computed for pose 40.
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(end[static_cast<std::size_t>(j)], poses[40].flangeWaypoint.jointpos[j], 1e-6);
}

// 10,000 points from a joint-angle file, uploaded in five requests, run to
// their end.
TEST_F(SimulatorTracks, OfflineTrackOf10000PointsRunsToItsEnd)
{
    std::string content;
    char line[160];
    Joints last{};
    for (int n = 0; n < 10000; ++n) {
        // s runs from 0 at n=0 to exactly 1 at n=9999, so the last line holds 0.2 on joint 0 and
        // −0.2 on joint 5.
        const double s = n / 9999.0;
        last = {0.2 * s, kHome[1], kHome[2], kHome[3], kHome[4], -0.2 * s};
        // %.17g writes each double so it parses back to the same value, which is what allows the
        // 1e-9 tolerance at the end.
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n", last[0], last[1], last[2], last[3],
                      last[4], last[5]);
        content += line;
    }
    TempFile file(content);
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointClear(), 0);
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointAppend(file.c_str()), 0);
    ASSERT_EQ(robot.robotServiceOfflineTrackMoveStartup(true), 0);
    EXPECT_TRUE(events.waitFor(22, 2s));
    const Joints end = joints();
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(end[static_cast<std::size_t>(j)], last[static_cast<std::size_t>(j)], 1e-9);
}

TEST_F(SimulatorTracks, StoppedOfflineTrackEndsTheBlockingStart)
{
    Joints far = kHome;
    far[0] = 0.8;
    zr::wayPoint_S point;
    ASSERT_EQ(robot.robotServiceRobotFk(far.data(), 6, point), 0);
    ASSERT_EQ(robot.robotServiceOfflineTrackWaypointAppend(std::vector<zr::wayPoint_S>{point}), 0);
    auto run = std::async(std::launch::async, [this] { return robot.robotServiceOfflineTrackMoveStartup(true); });
    // Polls up to 500 × 10 ms, about 5 s, for joint 0 to pass 0.01 rad, so the stop reaches a
    // track that is already moving.
    for (int i = 0; i < 500 && joints()[0] < 0.01; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(joints()[0], 0.01) << "the track never started";
    ASSERT_EQ(robot.robotServiceOfflineTrackMoveStop(), 0);
    ASSERT_EQ(run.wait_for(5s), std::future_status::ready);
    // The blocking start returns 21300 once stopped, and joint 0 must be short of the 0.8 target.
    EXPECT_EQ(run.get(), 21300);
    EXPECT_LT(joints()[0], 0.8);
}

TEST_F(SimulatorTracks, ExcitationTrajectoryYieldsIdentificationResults)
{
    // The 7 is a marker: a refused call must leave the vector unchanged.
    std::vector<int> results{7};
    EXPECT_EQ(robot.getDynIdentifyResultsService(results), zr::ErrCode_ResponseHasError);
    EXPECT_EQ(results, std::vector<int>{7});
    ASSERT_EQ(robot.startupOfflineExcitTrajService("excite.traj", zr::Dyn_identify_traj_robot, 0, true), 0);
    ASSERT_EQ(robot.getDynIdentifyResultsService(results), 0);
    // After the excitation run, the call fills in 18 results.
    EXPECT_EQ(results.size(), 18u);
}

}  // namespace
