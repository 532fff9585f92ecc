// What the browser view adds to each joint-angle push and to each page frame,
// against the forward kinematics the library already computes for every push
// (the baseline, measured in the same run).
#include <benchmark/benchmark.h>

#include <cmath>

#include "live_state.h"
#include "serviceinterface.h"
#include "state_json.h"

namespace zr = zarn_robot_namespace;

namespace {

const double kJoints[6] = {0.3, -0.2, 1.4, 0.1, 1.57, -0.4};

// Baseline: the library's forward kinematics of one push's joints.
void BM_LibraryForwardKinematicsPerPush(benchmark::State& state)
{
    ServiceInterface robot;
    zr::wayPoint_S waypoint;
    double joints[6];
    std::copy(kJoints, kJoints + 6, joints);
    for (auto _ : state) {
        joints[0] += 1e-9;
        benchmark::DoNotOptimize(robot.robotServiceRobotFk(joints, 6, waypoint));
        benchmark::DoNotOptimize(waypoint);
    }
}
BENCHMARK(BM_LibraryForwardKinematicsPerPush);

// The view's callback: copying the pushed waypoint into the live state.
void BM_ViewCallbackPerPush(benchmark::State& state)
{
    zarnview::LiveState live;
    zr::wayPoint_S waypoint{};
    std::copy(kJoints, kJoints + 6, waypoint.jointpos);
    waypoint.orientation.w = 1;
    for (auto _ : state) {
        waypoint.jointpos[0] += 1e-9;
        live.setJoints(waypoint);
    }
}
BENCHMARK(BM_ViewCallbackPerPush);

// One page frame: bringing the feed's copy up to date and encoding the state.
void BM_ViewFramePerPublication(benchmark::State& state)
{
    zarnview::LiveState live;
    zr::wayPoint_S waypoint{};
    std::copy(kJoints, kJoints + 6, waypoint.jointpos);
    waypoint.orientation.w = 1;
    zarnview::ViewState view;
    zarnview::FeedRates rates{1000, 60};
    std::uint64_t frame = 0;
    for (auto _ : state) {
        waypoint.jointpos[0] += 1e-9;
        live.setJoints(waypoint);
        live.update(view);
        benchmark::DoNotOptimize(zarnview::stateJson(view, rates, ++frame, 0));
    }
}
BENCHMARK(BM_ViewFramePerPublication);

}  // namespace

BENCHMARK_MAIN();
