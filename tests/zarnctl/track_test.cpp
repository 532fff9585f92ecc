// Tracks through zarnctl against the simulator: a pose file followed with
// progress in the file's own numbering, a joint-angle file uploaded and run to
// its last posture, bad files refused before anything is sent, and Ctrl-C
// turning into a slow stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "started_arm.h"

using namespace ctltest;

namespace {

// Forward 45 mm along x, then back along the same line: two pieces, split
// at line 10 (the last point before the return).
std::string outAndBack()
{
    std::string text;
    char line[96];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(line, sizeof line, "%d -120 400 180 0 90\n", 450 + 5 * i);
        text += line;
    }
    for (int i = 0; i < 9; ++i) {
        std::snprintf(line, sizeof line, "  %d  -120   400 180 0 90 \n", 490 - 5 * i);  // runs of blanks are one
        text += line;
    }
    return text;
}

const char* kJointFile = "0.1,-0.2,1.3,-0.1,1.5,0.1\n"
                         "0.3, -0.25, 1.35, -0.15, 1.45, 0.2\n"
                         "0.4,-0.3,1.4,-0.2,1.4,0.3\n";
const std::vector<double> kJointFileLast{0.4, -0.3, 1.4, -0.2, 1.4, 0.3};

using ZarnctlTrack = StartedArm;

TEST_F(ZarnctlTrack, PoseFileRunsWithProgressInTheFilesNumbering)
{
    const Result r = run({"--json", "track", "run", file("seam.txt", outAndBack())});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> lines = r.jsonLines();
    ASSERT_GE(lines.size(), 2u) << r.out;
    std::vector<int> points;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(lines[i]["kind"], "progress") << lines[i];
        EXPECT_EQ(lines[i]["points"], 19);
        points.push_back(lines[i]["point"]);
    }
    // Both pieces report, the second in the file's numbering (past line 10),
    // and the last point is the file's last line.
    ASSERT_FALSE(points.empty());
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end())) << r.out;
    EXPECT_GE(points.front(), 1);
    EXPECT_LT(points.front(), 10) << r.out;
    EXPECT_EQ(points.back(), 19) << r.out;
    const Json result = lines.back();
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["pieces"], 2);
    EXPECT_EQ(result["last_point"], 19);

    // The flange ends back near the file's last pose, on the line of the
    // file; the joint smoothing lags the last poses by about 10 mm here.
    const Json status = run({"--json", "status"}).json();
    EXPECT_NEAR(status["flange"]["position_m"][0].get<double>(), 0.450, 0.015);
    EXPECT_NEAR(status["flange"]["position_m"][1].get<double>(), -0.120, 2e-3);
    EXPECT_NEAR(status["flange"]["position_m"][2].get<double>(), 0.400, 2e-3);

    // On a terminal: the progress line in the same numbering, then the result.
    const Result tty = zarnctlOnTerminal(sim.at({"track", "run", file("seam.txt", outAndBack())}));
    ASSERT_EQ(tty.status, 0) << tty.out;
    EXPECT_NE(tty.out.find("\rtrack run  ["), std::string::npos) << tty.out;
    EXPECT_NE(tty.out.find(" of 19\033[K"), std::string::npos) << tty.out;
    EXPECT_NE(tty.out.find("track run: done, 19 points in 2 pieces"), std::string::npos) << tty.out;
}

TEST_F(ZarnctlTrack, JointFileUploadedAndStartedArrivesAtItsLastPosture)
{
    const std::string path = file("weave.csv", kJointFile);
    Result r = run({"--json", "track", "upload", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["waypoints"], 3);
    // Uploading again replaces the track instead of doubling it.
    ASSERT_EQ(run({"track", "upload", path}).status, 0);
    r = run({"--json", "track", "start"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["waited"], true);
    const std::vector<double> q = joints();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(q[i], kJointFileLast[i], 1e-4) << "joint " << i + 1;
    EXPECT_EQ(sim.log().find("offline track full"), std::string::npos);

    // Cleared, there is nothing to start: the controller's refusal, status 1.
    ASSERT_EQ(run({"track", "clear"}).status, 0);
    r = run({"--json", "track", "start"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.json()["ok"], false);
    EXPECT_TRUE(r.json().contains("code"));
}

TEST_F(ZarnctlTrack, BadFilesAreRefusedBeforeAnythingIsSent)
{
    const std::string pose = outAndBack();
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"missing pose file", {"track", "run", dir_ + "/none.txt"}},
        {"directory", {"track", "run", dir_}},
        {"five fields", {"track", "run", file("five.txt", pose + "450 -120 400 180 0\n")}},
        {"NaN field", {"track", "run", file("nan.txt", "450 -120 nan 180 0 90\n" + pose)}},
        {"word field", {"track", "run", file("word.txt", pose + "450 -120 abc 180 0 90\n")}},
        {"tab separated", {"track", "run", file("tab.txt", pose + "450\t-120 400 180 0 90\n")}},
        {"blank line", {"track", "run", file("blank.txt", pose + "\n" + pose)}},
        {"four poses", {"track", "run", file("four.txt", pose.substr(0, pose.find("470")))}},
        {"empty pose file", {"track", "run", file("empty.txt", "")}},
        {"tool in millimetres", {"track", "run", file("ok.txt", pose), "--tool", "0", "0", "120", "0", "0", "0"}},
        {"tool with five values", {"track", "run", file("ok2.txt", pose), "--tool", "0", "0", "0.1", "0", "0"}},
        {"missing joint file", {"track", "upload", dir_ + "/none.csv"}},
        {"five joints", {"track", "upload", file("j5.csv", std::string(kJointFile) + "0.1,0.2,0.3,0.4,0.5\n")}},
        {"blank joint line", {"track", "upload", file("jblank.csv", std::string(kJointFile) + "\n")}},
        {"NaN joint", {"track", "upload", file("jnan.csv", "0.1,0.2,nan,0.4,0.5,0.6\n")}},
        {"blank separated", {"track", "upload", file("jsp.csv", "0.1 0.2 0.3 0.4 0.5 0.6\n")}},
        {"degrees", {"track", "upload", file("jdeg.csv", "0,-10,80,-10,90,0\n")}},
        {"empty joint file", {"track", "upload", file("jempty.csv", "")}},
    };
    const std::string before = sim.log();
    for (const auto& c : cases) {
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.err;
        EXPECT_EQ(r.json()["usage"], true) << c.name << "\n" << r.out;
        EXPECT_NE(r.err.find("zarnctl: error: "), std::string::npos) << c.name;
    }
    EXPECT_EQ(sim.log().size(), before.size()) << "a refused track reached the controller";
}

TEST_F(ZarnctlTrack, TrackOfWhichNothingWouldRunIsRefusedBeforeMoving)
{
    // Five poses, but the path reverses after the third: two pieces of three.
    const std::string path = file("zigzag.txt", "450 -120 400 180 0 90\n460 -120 400 180 0 90\n"
                                                "470 -120 400 180 0 90\n460 -120 400 180 0 90\n"
                                                "450 -120 400 180 0 90\n");
    const std::vector<double> before = joints();
    const Result r = run({"track", "run", path});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("nothing would run"), std::string::npos) << r.err;
    const std::vector<double> after = joints();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(before[i], after[i]) << "joint " << i + 1;
}

TEST_F(ZarnctlTrack, CtrlCDuringATrackStopsTheArm)
{
    Child track(withBinary(sim.at({"--json", "track", "run", file("seam.txt", outAndBack())})));
    ASSERT_TRUE(track.waitForOut("\"progress\"", Millis(20000))) << track.err();
    track.signal(SIGINT);
    EXPECT_EQ(track.wait(Millis(20000)), 130) << track.err();
    EXPECT_NE(track.err().find("slow stop sent"), std::string::npos) << track.err();
    const Result r{130, track.out(), track.err()};
    EXPECT_EQ(r.json()["interrupted"], true) << r.out;
    EXPECT_LT(r.json()["last_point"].get<int>(), 19) << r.out;

    // At rest, with the stop recorded by the controller.
    const std::vector<double> first = joints();
    std::this_thread::sleep_for(Millis(300));
    const std::vector<double> second = joints();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(first[i], second[i], 1e-9) << "joint " << i + 1 << " still moving";
    const std::string log = sim.log();
    EXPECT_NE(log.find("request 89"), std::string::npos) << "no slow stop reached the controller";
    EXPECT_NE(log.find("event 1300"), std::string::npos);
}

}  // namespace
