// Teach programs and recording through zarnctl against the simulator: steps
// run in order to their targets, loops and steps on demand, a bad file
// refused whole before anything moves, Ctrl-C stopping the arm, and a
// recording that track upload and start replay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "started_arm.h"

using namespace ctltest;

namespace {

// Joint targets in radians for the program steps. kC is the final step's target, so a finished run
// must leave the arm there.
const std::vector<double> kA{0.2, -0.2, 1.4, 0.0, 1.5, 0.1};
const std::vector<double> kB{0.4, -0.1, 1.5, 0.1, 1.4, 0.2};
const std::vector<double> kC{0.1, -0.3, 1.3, -0.1, 1.5, 0.0};

// One move step; `kind` is passed as given, "joint" or "line" in these tests.
Json moveStep(const std::string& name, const std::string& kind, const std::vector<double>& q, double speed)
{
    return Json{{"name", name}, {"kind", kind}, {"joints", q}, {"speed", speed}};
}

// The header is always well formed, so the refusal tests exercise only the steps. dump() gives
// compact JSON, with no blank after colons.
std::string programText(const Json& steps)
{
    return Json{{"format", "zarn-program"}, {"version", 1}, {"name", "test"}, {"steps", steps}}.dump();
}

class ZarnctlProgram : public StartedArm {
protected:
    // A tolerance of 0 demands exactly the same angles, which is how the refusal test shows
    // nothing moved.
    void expectJoints(const std::vector<double>& want, double tolerance, const std::string& what)
    {
        const std::vector<double> q = joints();
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(q[i], want[i], tolerance) << what << ", joint " << i + 1;
    }
};

TEST_F(ZarnctlProgram, StepsRunInOrderToTheirTargets)
{
    // Six steps: a joint move, setting output U_DO_02 to 1, a line move, a 0.2 s pause, a wait of
    // at most 5 s for input U_DI_00 to read 0, and a final joint move.
    const std::string path = file("p.json", programText(Json::array({
        moveStep("a", "joint", kA, 1.0),
        {{"name", "on"}, {"kind", "output"}, {"io", "U_DO_02"}, {"value", 1}},
        moveStep("b", "line", kB, 0.2),
        {{"name", "settle"}, {"kind", "wait"}, {"seconds", 0.2}},
        {{"name", "in"}, {"kind", "wait"}, {"input", "U_DI_00"}, {"value", 0}, {"seconds", 5}},
        moveStep("c", "joint", kC, 1.0),
    })));
    // `--loop 2` runs the whole list twice, so every step number appears twice in order and the
    // result reports two passes.
    const Result r = run({"--json", "program", "run", path, "--loop", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> lines = r.jsonLines();
    std::vector<int> steps;
    for (const Json& l : lines)
        if (l.value("kind", "") == "progress") steps.push_back(l["step"]);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6})) << r.out;
    EXPECT_EQ(lines.back()["passes"], 2) << r.out;
    expectJoints(kC, 1e-4, "after the program");
    // The output step set U_DO_02 to 1, and the value stays set after the program ends.
    const Result out = run({"--json", "io", "get", "U_DO_02"});
    EXPECT_EQ(out.json()["value"], 1) << out.out;

    // The last step alone, on demand: an Enter per step.
    ASSERT_EQ(run({"move", "joint", "0", "-0.2", "1.4", "0", "1.5", "0"}).status, 0);
    // Six newlines piped into standard input give one Enter per step. The command goes through
    // /bin/sh, so the port is written into the string by hand.
    Child stepped({"/bin/sh", "-c", "printf '\\n\\n\\n\\n\\n\\n' | " + std::string(ZARNCTL_PATH) + " --port " +
                                        std::to_string(sim.port()) + " program run --step " + path});
    EXPECT_EQ(stepped.wait(Millis(60000)), 0) << stepped.err();
    EXPECT_NE(stepped.err().find("press Enter for step 6 \"c\""), std::string::npos) << stepped.err();
    expectJoints(kC, 1e-4, "after stepping");
}

TEST_F(ZarnctlProgram, BadFileIsRefusedWholeAndNothingMoves)
{
    const struct {
        const char* name;
        Json steps;
        const char* message;
    } cases[] = {
        {"unknown kind", Json::array({moveStep("a", "joint", kA, 1), {{"name", "x"}, {"kind", "weld"}}}),
         "step 2 \"x\": unknown step kind \"weld\""},
        {"five joints", Json::array({moveStep("a", "joint", {0, 0, 0, 0, 0}, 1)}), "step 1 \"a\": \"joints\" must hold six"},
        {"null joint", Json::array({moveStep("a", "joint", kA, 1), {{"kind", "line"}, {"joints", {0, 0, nullptr, 0, 0, 0}}}}),
         "step 2: joint 3 is not a finite number"},
        // The simulator's joints turn 3.05 rad either way, joints 1 and 6 almost a full turn.
        {"out of range", Json::array({moveStep("a", "joint", kA, 1), moveStep("far", "line", {0, 3.1, 0, 0, 0, 0}, 0.1)}),
         "step 2 \"far\": joint 2 at 3.1 rad is outside the controller's range"},
        {"no steps", Json::array(), "the program has no steps"},
    };
    // Angles before any refusal; they must be unchanged at the end.
    const std::vector<double> before = joints();
    for (const auto& c : cases) {
        const Result r = run({"program", "run", file("bad.json", programText(c.steps))});
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
    }
    // A file cut off mid-object fails to parse and is refused with status 2.
    const Result notJson = run({"program", "run", file("bad.json", "{\"format\": ")});
    EXPECT_EQ(notJson.status, 2);
    EXPECT_NE(notJson.err.find("not valid JSON"), std::string::npos) << notJson.err;
    EXPECT_EQ(run({"program", "run", dir_ + "/none.json"}).status, 2);
    expectJoints(before, 0, "after the refusals");
    // No move request may appear in the log, whatever the refusals printed.
    EXPECT_EQ(sim.log().find("request 22 "), std::string::npos) << "a move reached the controller";
}

TEST_F(ZarnctlProgram, RefusedStepEndsTheRunWithTheControllersReason)
{
    const std::string path = file("p.json", programText(Json::array({
        {{"name", "settle"}, {"kind", "wait"}, {"seconds", 0.1}},
        moveStep("a", "joint", kA, 1.0),
        moveStep("never", "joint", kB, 1.0),
    })));
    // With the arm shut down, the wait in step 1 still runs but the move in step 2 is refused by
    // the controller. The run then ends with status 1 and reports step 2.
    ASSERT_EQ(run({"shutdown"}).status, 0);
    const Result r = run({"--json", "program", "run", path});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("zarnctl: step 2 \"a\" failed: 10023 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(controller: arm is not powered or its brakes are closed)"), std::string::npos) << r.err;
    EXPECT_EQ(r.json()["step_number"], 2) << r.out;
    // Compact JSON writes "step":3 with no blanks, so this finds any progress line for step 3.
    EXPECT_EQ(r.out.find("\"step\":3,"), std::string::npos) << "the run went on: " << r.out;
}

TEST_F(ZarnctlProgram, CtrlCStopsTheArm)
{
    const std::string path = file("slow.json", programText(Json::array({
        moveStep("slow", "joint", {1.5, -0.2, 1.4, 0, 1.5, 0}, 0.2),
        moveStep("never", "joint", kB, 1.0),
    })));
    Child program(withBinary(sim.at({"--json", "program", "run", path})));
    // Wait for the first progress object, which shows the program has begun its first step.
    ASSERT_TRUE(program.waitForOut("\"progress\"", Millis(20000))) << program.err();
    // Under way: the arm has left its start.
    const std::vector<double> start = joints();
    // Polls at most 100 times every 50 ms, about 5 s, until joint 1 has moved 0.02 rad, so the
    // SIGINT lands mid-motion. If it never moves, the loop just ends.
    for (int i = 0; i < 100 && std::fabs(joints()[0] - start[0]) < 0.02; ++i) std::this_thread::sleep_for(Millis(50));
    program.signal(SIGINT);
    EXPECT_EQ(program.wait(Millis(20000)), 130) << program.err();
    EXPECT_NE(program.err().find("slow stop sent"), std::string::npos) << program.err();
    EXPECT_NE(program.err().find("step 1 \"slow\" (stopped after Ctrl-C)"), std::string::npos) << program.err();
    EXPECT_EQ(program.out().find("\"step\":2,"), std::string::npos) << "the next step began: " << program.out();

    const std::vector<double> first = joints();
    std::this_thread::sleep_for(Millis(300));
    const std::vector<double> second = joints();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(first[i], second[i], 1e-9) << "joint " << i + 1 << " still moving";
    // The slow step aimed joint 1 at 1.5, so a reading below 1.4 shows the move was cut short.
    EXPECT_LT(second[0], 1.4) << "the move was not stopped";
}

TEST_F(ZarnctlProgram, RecordingReplaysThroughTheTrack)
{
    // `record` creates this file itself instead of going through file(), so the path is added to
    // files_ by hand for TearDown to remove.
    const std::string path = dir_ + "/rec.csv";
    files_.push_back(path);
    // 50 Hz, with 30 s only as an upper bound; the SIGINT below ends the recording, and with
    // status 0.
    Child recorder(withBinary(sim.at({"--json", "record", path, "--hz", "50", "--duration", "30"})));
    ASSERT_TRUE(recorder.waitForErr("recording", Millis(10000))) << recorder.err();
    ASSERT_EQ(run({"move", "joint", "0.3", "-0.2", "1.4", "0", "1.5", "0", "--speed", "1"}).status, 0);
    ASSERT_EQ(run({"move", "joint", "0.3", "0", "1.2", "0", "1.5", "0", "--speed", "1"}).status, 0);
    recorder.signal(SIGINT);
    ASSERT_EQ(recorder.wait(Millis(10000)), 0) << recorder.err();
    // The recorder's output is wrapped in a Result so that json() can read its summary.
    const Result done{0, recorder.out(), recorder.err()};
    const int waypoints = done.json()["waypoints"];
    EXPECT_GT(waypoints, 10) << done.out;

    // Every line is six angles; the recording passes the first target and
    // ends at the second.
    std::istringstream lines(readFile(path));
    std::string line;
    int count = 0;
    bool passedFirst = false;
    std::vector<double> q(6);
    // sscanf returns the number of fields it converted, so any line that is not six
    // comma-separated numbers fails. q keeps the last line once the loop ends.
    while (std::getline(lines, line)) {
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf", &q[0], &q[1], &q[2], &q[3], &q[4], &q[5]), 6)
            << line;
        // Joints 1 and 2 within 1e-3 of 0.3 and -0.2 mark a sample taken at the first target.
        passedFirst = passedFirst || (std::fabs(q[0] - 0.3) < 1e-3 && std::fabs(q[1] + 0.2) < 1e-3);
        ++count;
    }
    EXPECT_EQ(count, waypoints);
    EXPECT_TRUE(passedFirst);
    // The last line must match the second target's joints 2 and 3, 0.0 and 1.2.
    EXPECT_NEAR(q[1], 0.0, 1e-3);
    EXPECT_NEAR(q[2], 1.2, 1e-3);

    // Replayed from elsewhere, the track ends where the recording did.
    ASSERT_EQ(run({"move", "joint", "0", "-0.2", "1.4", "0", "1.5", "0", "--speed", "1"}).status, 0);
    ASSERT_EQ(run({"track", "upload", path}).status, 0);
    ASSERT_EQ(run({"track", "start"}).status, 0);
    expectJoints(q, 1e-4, "after the replay");

    // A duration ends it by itself.
    const Result timed = run({"--json", "record", path, "--duration", "0.5"});
    EXPECT_EQ(timed.status, 0) << timed.err;
    EXPECT_EQ(run({"record", path, "--hz", "0"}).status, 2);
}

}  // namespace
