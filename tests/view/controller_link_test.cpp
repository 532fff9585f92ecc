// The controller side of the view against the simulator: the model of the
// login, live joints, the polled state and IO, robot events, and a lost
// controller that is shown and reconnected when it is back.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <thread>

#include "controller_link.h"
#include "live_state.h"
#include "view/view_harness.h"

namespace zr = zarn_robot_namespace;
using namespace zarnview;
using viewtest::eventually;
using viewtest::Millis;

namespace {

Options linkOptions(int port)
{
    Options options;
    options.controllerPort = port;
    options.pollMs = 100;
    return options;
}

ViewState current(const LiveState& live)
{
    ViewState state;
    live.update(state);
    return state;
}

bool hasEvent(const ViewState& state, int type)
{
    for (const EventRecord& e : state.events)
        if (e.type == type)
            return true;
    return false;
}

TEST(ViewControllerLink, ShowsWhatTheControllerReports)
{
    simtest::SimProcess sim({"--robot-type", "3", "--set-input", "U_DI_02=0", "--set-input", "U_DI_03=1"});
    if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
    LiveState live;
    ControllerLink link(linkOptions(sim.port()), live);
    link.start();

    ASSERT_TRUE(eventually(
        [&] {
            const ViewState s = current(live);
            return s.connected && s.haveJoints && s.havePoll && s.userInputs.size() == 22;
        },
        Millis(15000)))
        << current(live).linkText;
    const ViewState s = current(live);
    EXPECT_EQ(s.robotType, 3);
    EXPECT_NEAR(s.dh.A3, 0.229, 1e-6);  // the type-3 upper arm
    EXPECT_NEAR(s.dh.D6, 0.09055, 1e-6);
    EXPECT_EQ(s.userOutputs.size(), 16u);
    EXPECT_EQ(s.userInputs[0].name, "F1");
    // Inputs fixed on the simulator's command line (others may toggle).
    for (const IoPoint& p : s.userInputs) {
        if (p.name == "U_DI_02" || p.name == "U_DI_03") {
            EXPECT_EQ(p.value, p.name == "U_DI_03" ? 1.0 : 0.0) << p.name;
        }
    }
    EXPECT_FALSE(s.powered);
    EXPECT_TRUE(s.brakesHeld);
    // The pose is the library's forward kinematics of the pushed joints.
    EXPECT_GT(std::hypot(s.flangePos.x, s.flangePos.y, s.flangePos.z), 0.1);

    // Another application starts the arm: the view sees the event and the state.
    ServiceInterface other;
    ASSERT_EQ(other.robotServiceLogin("127.0.0.1", sim.port(), "user", "123456"), 0);
    zr::ToolDynamicsParam tool;
    ServiceInterface::initToolDynamicsParamDataType(tool);
    zr::ROBOT_SERVICE_STATE result;
    ASSERT_EQ(other.rootServiceRobotStartup(tool, 6, true, true, 1000, result, true), 0);
    EXPECT_TRUE(eventually(
        [&] {
            const ViewState now = current(live);
            return hasEvent(now, zr::RobotEvent_startupDone) && now.powered && !now.brakesHeld;
        },
        Millis(10000)));
    other.robotServiceLogout();
    link.stop();
}

TEST(ViewControllerLink, ShowsALostControllerAndReconnects)
{
    auto sim = std::make_unique<simtest::SimProcess>();
    if (!sim->ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
    const int port = sim->port();
    LiveState live;
    ControllerLink link(linkOptions(port), live);
    link.start();
    ASSERT_TRUE(eventually([&] { return current(live).connected && current(live).haveJoints; }, Millis(15000)));

    sim.reset();  // the controller goes away
    ASSERT_TRUE(eventually([&] { return !current(live).connected; }, Millis(10000)));
    EXPECT_TRUE(hasEvent(current(live), zr::RobotEvent_socketDisconnected));
    const std::string text = current(live).linkText;
    EXPECT_TRUE(text.find("reconnecting") != std::string::npos || text.find("retrying") != std::string::npos) << text;

    // Back on the same port: the view logs in again and the pushes resume.
    sim = std::make_unique<simtest::SimProcess>(std::vector<std::string>{"--port", std::to_string(port)});
    ASSERT_TRUE(sim->ready()) << "port " << port << " could not be bound again";
    const std::uint64_t pushesBefore = current(live).jointPushes;
    EXPECT_TRUE(eventually(
        [&] {
            const ViewState s = current(live);
            return s.connected && s.jointPushes > pushesBefore + 10;
        },
        Millis(15000)))
        << current(live).linkText;
    link.stop();
}

TEST(ViewControllerLink, DropsAControllerThatStopsAnsweringAndComesBack)
{
    simtest::SimProcess sim;
    if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
    const pid_t simPid = viewtest::childRunning(simtest::simulatorPath());
    ASSERT_GT(simPid, 0);
    LiveState live;
    ControllerLink link(linkOptions(sim.port()), live);
    link.start();
    ASSERT_TRUE(eventually([&] { return current(live).connected && current(live).havePoll; }, Millis(15000)));

    // Frozen: the connection stays open, nothing answers. Three polls that
    // time out (1.5 s each) end the connection instead of hanging on it.
    ::kill(simPid, SIGSTOP);
    const auto frozen = viewtest::Clock::now();
    const bool dropped = eventually([&] { return !current(live).connected; }, Millis(20000));
    const auto tookMs =
        std::chrono::duration_cast<Millis>(viewtest::Clock::now() - frozen).count();
    ::kill(simPid, SIGCONT);
    ASSERT_TRUE(dropped) << current(live).linkText;
    EXPECT_GE(tookMs, 3000) << "a single slow answer must not drop the link";

    EXPECT_TRUE(eventually([&] { return current(live).connected; }, Millis(20000))) << current(live).linkText;
    link.stop();
}

TEST(ViewControllerLink, PausesContinuesAndStopsAnotherApplicationsMove)
{
    simtest::SimProcess sim;
    if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
    LiveState live;
    ControllerLink link(linkOptions(sim.port()), live);
    link.start();
    ASSERT_TRUE(eventually([&] { return current(live).connected && current(live).havePoll; }, Millis(15000)));

    ServiceInterface mover;
    ASSERT_EQ(mover.robotServiceLogin("127.0.0.1", sim.port(), "user", "123456"), 0);
    ASSERT_EQ(viewtest::startSlowMove(mover, 0.2), 0);
    ASSERT_TRUE(eventually([&] { return current(live).robotState == zr::RobotRunning; }, Millis(5000)));

    // The library's "rootServiceRobotMoveControl called" line stays off
    // standard output, which carries the view's ready line.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(link.moveControl(MoveCommand::Pause), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(eventually([&] { return current(live).robotState == zr::RobotPaused; }, Millis(5000)));
    const double heldAt = current(live).joints[0];
    std::this_thread::sleep_for(Millis(300));
    EXPECT_NEAR(current(live).joints[0], heldAt, 1e-9) << "a paused arm holds still";

    EXPECT_EQ(link.moveControl(MoveCommand::Continue), 0);
    EXPECT_TRUE(eventually([&] { return current(live).joints[0] > heldAt + 0.01; }, Millis(5000)));

    EXPECT_EQ(link.moveControl(MoveCommand::Stop), 0);
    EXPECT_TRUE(eventually([&] { return current(live).robotState == zr::RobotStopped; }, Millis(5000)));
    EXPECT_LT(current(live).joints[0], viewtest::kSlowMoveTarget1 - 0.1) << "stopped before the target";
    mover.robotServiceLogout();
    link.stop();
}

}  // namespace
