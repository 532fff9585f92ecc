// Moves through zarnctl against the simulator, which moves the arm: arrival,
// the global limits for one move, move control, progress on a terminal, and
// Ctrl-C turning into a slow stop.
#include <gtest/gtest.h>

#include <cmath>

#include "zarnctl_harness.h"

using namespace ctltest;

namespace {

// Six joint angles in radians, kept as strings so they go straight onto the command line; tests
// turn them back into numbers with std::stod to compare against the angles `status` reports.
const std::vector<std::string> kTarget{"0.4", "-0.3", "1.4", "-0.2", "1.4", "0.3"};
// Far from the rest pose, so that a slow move takes seconds.
const std::vector<std::string> kFar{"1.5", "-0.2", "1.3", "-0.1", "1.5", "1.5"};

// `a` is taken by value, so the caller's list is copied and then extended. This lets a fixed
// target be spliced between command words and options: concat({"move", "joint"}, kTarget) gives
// eight arguments.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each test gets a fresh Simulator as a member, and SetUp runs `startup` so that the arm accepts
// moves. The ZarnctlMoveRefused test below uses no fixture, so that it can try a move on an arm
// that was never started.
class ZarnctlMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // against a simulator that never came up.
        ASSERT_TRUE(sim.ready());
        ASSERT_EQ(run({"startup"}).status, 0);
    }
    Result run(const std::vector<std::string>& args) { return zarnctl(sim.at(args)); }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void. On a failed status call, the test still fails but goes on with whatever
    // json() yields.
    Json status()
    {
        const Result r = run({"--json", "status"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.json();
    }
    // Reads the six joint angles, in radians, from the `joints.rad` array of a `--json status`
    // result.
    static std::vector<double> joints(const Json& status)
    {
        return status["joints"]["rad"].get<std::vector<double>>();
    }
    // Polls the state until it is `name`; bounded.
    bool waitForState(const std::string& name, Millis timeout = Millis(10000))
    {
        // Each poll spawns a `zarnctl status` process and then sleeps 50 ms. With the default 10 s
        // bound that is at most about 200 polls. It returns false on timeout, and callers choose
        // ASSERT or EXPECT on that result.
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (status()["robot_state"]["name"] == name) return true;
            std::this_thread::sleep_for(Millis(50));
        }
        return false;
    }

    Simulator sim;
};

TEST_F(ZarnctlMove, JointMoveArrives)
{
    const Result r = run(concat({"--json", "move", "joint"}, kTarget));
    ASSERT_EQ(r.status, 0) << r.err;
    // In JSON mode a blocking move prints only its final result and no progress objects, so
    // exactly one JSON line is expected.
    ASSERT_EQ(r.jsonLines().size(), 1u) << "nothing but the result: " << r.out;
    // `waited` true means the command blocked until arrival. That is why the status read on the
    // next line already shows the target.
    EXPECT_EQ(r.json()["waited"], true);
    const std::vector<double> q = joints(status());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(q[i], std::stod(kTarget[i]), 1e-4) << "joint " << i + 1;
    // On a terminal the progress line rewrites itself with '\r' (see ProgressLineOnATerminalOnly).
    // Here output goes into a pipe, so no such character may appear.
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << "no progress line into a pipe";

    // Degrees, and the limits for this move only.
    const Result deg = run({"move", "joint", "--deg", "0", "-10", "80", "-10", "90", "0", "--speed", "60", "--acc", "120"});
    ASSERT_EQ(deg.status, 0) << deg.err;
    // Index 2 is joint 3. It was given as 80 degrees, so it must read back as 80·π/180 ≈ 1.3963
    // rad.
    EXPECT_NEAR(joints(status())[2], 80 * M_PI / 180, 1e-4);
}

TEST_F(ZarnctlMove, LineMovesToAPoseAndByOffsets)
{
    // Brisk limits for every move: the test waits for each arrival, and the
    // library's default end speed made it wait 20 s.
    const std::vector<std::string> brisk{"--speed", "1", "--acc", "4"};
    // The pose is x, y, z in metres followed by three angles. The first three are compared against
    // the flange position that `status` reports.
    Result r = run({"--json", "move", "line", "--pose", "0.45", "-0.12", "0.40", "3.1416", "0", "1.5708", "--speed", "0.6", "--acc", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    Json s = status();
    EXPECT_NEAR(s["flange"]["position_m"][0].get<double>(), 0.45, 1e-4);
    EXPECT_NEAR(s["flange"]["position_m"][1].get<double>(), -0.12, 1e-4);
    EXPECT_NEAR(s["flange"]["position_m"][2].get<double>(), 0.40, 1e-4);

    // An offset with no `--frame`: z goes from 0.40 to 0.45 while x stays at 0.45, so the offset
    // is applied along the base axes.
    r = run(concat({"move", "rel", "0", "0", "0.05"}, brisk));
    ASSERT_EQ(r.status, 0) << r.err;
    s = status();
    EXPECT_NEAR(s["flange"]["position_m"][2].get<double>(), 0.45, 1e-4);
    EXPECT_NEAR(s["flange"]["position_m"][0].get<double>(), 0.45, 1e-4);

    // Along the flange's own z axis, which points down here: the flange drops.
    r = run(concat({"move", "rel", "0", "0", "0.03", "--frame", "end"}, brisk));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(status()["flange"]["position_m"][2].get<double>(), 0.42, 1e-3);

    // A line move given a joint target instead of a pose; arrival is checked joint by joint
    // against kTarget.
    r = run(concat(concat({"move", "line", "--joints"}, kTarget), brisk));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> q = joints(status());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(q[i], std::stod(kTarget[i]), 1e-4);

    // A pose out of reach: the library's inverse kinematics code, nothing moves.
    r = run({"--json", "move", "line", "--pose", "3", "0", "0", "0", "0", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json()["code"], 10012);
}

TEST_F(ZarnctlMove, CtrlCDuringABlockingMoveStopsTheArm)
{
    // speed 0.15 toward kFar makes the move last seconds, which leaves time to signal it. Waiting
    // for the `running` state makes sure the SIGINT lands while the arm is moving.
    Child move(withBinary(sim.at(concat({"move", "joint"}, concat(kFar, {"--speed", "0.15"})))));
    ASSERT_TRUE(waitForState("running")) << move.err();
    move.signal(SIGINT);
    // 130 is 128 plus SIGINT's number 2, the usual exit status for a run ended by Ctrl-C.
    EXPECT_EQ(move.wait(Millis(20000)), 130) << move.err();
    EXPECT_NE(move.err().find("slow stop sent"), std::string::npos) << move.err();
    // A deliberate stop is no failure.
    EXPECT_NE(move.err().find("move joint stopped by Ctrl-C: 21300 Motion stopped by a stop event."),
              std::string::npos)
        << move.err();
    // A Ctrl-C stop is reported as "stopped", so the word "failed" must not appear anywhere on
    // standard error.
    EXPECT_EQ(move.err().find("failed"), std::string::npos) << move.err();

    // At rest, short of the target, with the stop recorded by the controller.
    ASSERT_TRUE(waitForState("stopped"));
    // Two readings 300 ms apart must agree to 1e-9 rad, or the arm is still coasting. Joint 1 must
    // then lie more than 0.05 rad short of its target of 1.5, or the move was never cut short.
    const std::vector<double> first = joints(status());
    std::this_thread::sleep_for(Millis(300));
    const std::vector<double> second = joints(status());
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(first[i], second[i], 1e-9) << "joint " << i + 1 << " still moving";
    EXPECT_GT(std::fabs(second[0] - 1.5), 0.05) << "the move ran to its end";
    // The simulator's log holds what reached the controller. The two entries looked for show that
    // the slow stop was sent and that the controller recorded the stop.
    const std::string log = sim.log();
    EXPECT_NE(log.find("request 89"), std::string::npos) << "no slow stop reached the controller";
    EXPECT_NE(log.find("event 1300"), std::string::npos);
}

TEST_F(ZarnctlMove, RefusedMoveCarriesTheControllersReason)
{
    // The controller refuses this target, so the status is 1. Its own reason text is passed on
    // both in the error line and as `controller_message` in the JSON.
    const Result r = run({"--json", "move", "joint", "5", "-0.2", "1.3", "-0.1", "1.571", "0.2"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("move joint failed: 10023 There is an error message in the response. Controller: "
                         "target outside the joint ranges"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.json()["controller_message"], "target outside the joint ranges");
}

// A controller frozen with its connection open answers nothing: the blocking
// move ends at the liveness bound with status 3 and says why; a Ctrl-C in
// between does not claim a stop that could not be sent.
TEST_F(ZarnctlMove, FrozenControllerEndsTheMoveWithoutHanging)
{
    // The guard's destructor sends SIGCONT to the simulator. If an ASSERT inside the loop ends the
    // test early, the simulator is then not left frozen for the fixture's teardown.
    struct Resume {
        Simulator& sim;
        ~Resume() { sim.signal(SIGCONT); }
    } resume{sim};
    // Two passes, one plain and one with Ctrl-C. The second pass aims at kTarget instead of kFar,
    // a different target from the first. `--liveness 1` sets the bound after which a silent
    // controller ends the move, and speed 0.05 keeps the move running while the controller is
    // frozen.
    for (const bool ctrlC : {false, true}) {
        SCOPED_TRACE(ctrlC ? "with Ctrl-C" : "without Ctrl-C");
        Child move(withBinary(sim.at(concat({"--liveness", "1", "--json", "move", "joint"},
                                            concat(ctrlC ? kTarget : kFar, {"--speed", "0.05"})))));
        ASSERT_TRUE(waitForState("running")) << move.err();
        ASSERT_TRUE(sim.freeze(Millis(5000)));
        if (ctrlC) move.signal(SIGINT);
        // Status 3 marks a controller that stopped answering. It is expected in both passes, even
        // when a SIGINT arrived first.
        EXPECT_EQ(move.wait(Millis(20000)), 3) << move.err();
        EXPECT_NE(move.err().find("stopped answering"), std::string::npos) << move.err();
        // Matches both "slow stop sent" and any other "… stop sent". A frozen controller can
        // acknowledge nothing, so no stop may be claimed.
        EXPECT_EQ(move.err().find("stop sent"), std::string::npos) << move.err();
        if (ctrlC) {
            EXPECT_NE(move.err().find("slow stop failed: 10007"), std::string::npos) << move.err();
        }
        // Thaw the simulator, stop the move it was still running and wait for rest, so that the
        // next pass starts from a stopped arm.
        sim.signal(SIGCONT);
        ASSERT_EQ(run({"stop"}).status, 0);
        ASSERT_TRUE(waitForState("stopped"));
    }
}

TEST_F(ZarnctlMove, NoWaitAndMoveControl)
{
    // `--no-wait` returns once the move has started, with `waited` false. The move itself goes on
    // in the controller after this process has exited.
    const Result started = run(concat({"--json", "move", "joint"}, concat(kFar, {"--no-wait", "--speed", "0.15"})));
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.json()["waited"], false);
    ASSERT_TRUE(waitForState("running"));

    // pause, continue and stop each run as a separate zarnctl process. The state each one acts on
    // lives in the controller, and waitForState checks it after every command.
    ASSERT_EQ(run({"pause"}).status, 0);
    EXPECT_TRUE(waitForState("paused"));
    const Result resumed = run({"--json", "continue"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    // `continue` in JSON mode must print one JSON line only. Any library diagnostic printed
    // alongside it would have to go to standard error.
    EXPECT_EQ(resumed.jsonLines().size(), 1u) << "the library's own diagnostic stays off standard output: " << resumed.out;
    EXPECT_TRUE(waitForState("running"));
    ASSERT_EQ(run({"stop"}).status, 0);
    EXPECT_TRUE(waitForState("stopped"));

    // The `stop` above ended the first move, so a new one is started to test `fast-stop`.
    ASSERT_EQ(run(concat({"move", "joint"}, concat(kFar, {"--no-wait", "--speed", "0.15"}))).status, 0);
    ASSERT_TRUE(waitForState("running"));
    ASSERT_EQ(run({"fast-stop"}).status, 0);
    EXPECT_TRUE(waitForState("stopped"));
}

TEST_F(ZarnctlMove, ProgressLineOnATerminalOnly)
{
    // On a terminal, progress starts with '\r' to rewrite its own line. "\033[K" is the ANSI
    // erase-to-end-of-line sequence, so a shorter percentage clears what is left of a longer
    // earlier one. The final "arrived" line follows.
    const Result tty = zarnctlOnTerminal(sim.at(concat({"move", "joint"}, concat(kTarget, {"--speed", "1"}))));
    ASSERT_EQ(tty.status, 0) << tty.out;
    EXPECT_NE(tty.out.find("\rmove joint  ["), std::string::npos) << tty.out;
    EXPECT_NE(tty.out.find("%\033[K"), std::string::npos) << tty.out;
    EXPECT_NE(tty.out.find("move joint: arrived"), std::string::npos) << tty.out;

    // The pipe run moves to kFar, away from where the terminal run left the arm at kTarget, so a
    // real move happens. Still, no percentage and no escape sequence may appear.
    const Result pipe = run(concat({"move", "joint"}, concat(kFar, {"--speed", "1"})));
    ASSERT_EQ(pipe.status, 0) << pipe.err;
    EXPECT_EQ(pipe.out.find('%'), std::string::npos) << pipe.out;
    EXPECT_EQ(pipe.out.find('\033'), std::string::npos) << pipe.out;
}

TEST_F(ZarnctlMove, BadMovesAreRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // Each case must fail with the usage status 2. Speed 6 is refused for `rel` even though only 9
    // is tried for `joint`, and an offset of 50 is refused as the case name's millimetres.
    const std::vector<Case> cases = {
        {"five joints", {"move", "joint", "0", "0", "0", "0", "0"}},
        {"NaN joint", {"move", "joint", "0", "0", "nan", "0", "0", "0"}},
        {"zero speed", concat(concat({"move", "joint"}, kTarget), {"--speed", "0"})},
        {"speed above the library's limit", concat(concat({"move", "joint"}, kTarget), {"--speed", "9"})},
        {"end speed above the limit", {"move", "rel", "0", "0", "0.01", "--speed", "6"}},
        {"no target", {"move", "line"}},
        {"two targets", concat(concat({"move", "line", "--joints"}, kTarget), {"--pose", "0.4", "0", "0.4", "0", "0", "0"})},
        {"two offsets", {"move", "rel", "0", "0"}},
        {"offset in millimetres", {"move", "rel", "0", "0", "50"}},
        {"unknown frame", {"move", "rel", "0", "0", "0.01", "--frame", "tool"}},
    };
    // Log before the cases, taken after SetUp's startup. Any request sent by a refused move would
    // lengthen the log, so comparing sizes is enough.
    const std::string before = sim.log();
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
    }
    EXPECT_EQ(sim.log().size(), before.size()) << "a refused move reached the controller";
}

// No fixture and no `startup`: the controller refuses the move, giving status 1 and `ok` false.
TEST(ZarnctlMoveRefused, AnArmThatIsNotStartedRefusesTheMove)
{
    Simulator sim;
    ASSERT_TRUE(sim.ready());
    const Result r = zarnctl(sim.at(concat({"--json", "move", "joint"}, kTarget)));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.json()["ok"], false);
    // The numeric code in the JSON must also appear in the error text, so both outputs report the
    // same refusal.
    EXPECT_NE(r.err.find(std::to_string(r.json()["code"].get<int>())), std::string::npos);
}

TEST(ZarnctlParams, JointRangesSetAndReadBack)
{
    Simulator sim;
    ASSERT_TRUE(sim.ready());
    // Six low/high pairs in degrees, one pair per joint.
    Result r = zarnctl(sim.at({"params", "set", "joint-range", "--deg", "-170", "170", "-120", "120", "-150", "150",
                               "-170", "170", "-170", "170", "-350", "350"}));
    ASSERT_EQ(r.status, 0) << r.err;
    r = zarnctl(sim.at({"--json", "params", "get", "joint-range"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json range = r.json()["joint_range"];
    EXPECT_EQ(range["enabled"], true);
    // joints[1] is joint 2, whose low end was set to -120°.
    EXPECT_NEAR(range["joints"][1]["deg"][0].get<double>(), -120, 1e-6);
    // Read back in radians, joint 6's high end of 350° is 350·π/180 ≈ 6.109.
    EXPECT_NEAR(range["joints"][5]["rad"][1].get<double>(), 350 * M_PI / 180, 1e-9);
    ASSERT_EQ(zarnctl(sim.at({"params", "set", "joint-range", "off"})).status, 0);
    // `off` turns the limits off, and the read-back shows `enabled` false.
    EXPECT_EQ(zarnctl(sim.at({"--json", "params", "get", "joint-range"})).json()["joint_range"]["enabled"], false);
    // Low above high, and a wrong count, are usage errors.
    EXPECT_EQ(zarnctl(sim.at({"params", "set", "joint-range", "1", "0", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1"})).status, 2);
    EXPECT_EQ(zarnctl(sim.at({"params", "set", "joint-range", "0", "1"})).status, 2);
}

}  // namespace
