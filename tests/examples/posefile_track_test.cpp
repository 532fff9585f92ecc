// The pose-file example against the simulator: it finds its bundled seam from
// any working folder, and a file it cannot use stops it before the arm starts.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/tempfile.h"
#include "zarnctl/zarnctl_harness.h"

using namespace ctltest;

namespace {

// Runs the example from `folder` (a shell changes there first).
Result runExample(const Simulator& sim, const std::string& folder, const std::string& file = std::string())
{
    // The folder and the file are wrapped in single quotes so spaces in them survive the shell,
    // and exec makes the example replace the shell, so the status the child reports is the
    // example's own.
    std::string command = "cd '" + folder + "' && exec '" ZARN_POSEFILE_TRACK "' 127.0.0.1 " + std::to_string(sim.port());
    if (!file.empty()) command += " '" + file + "'";
    Child child({"/bin/sh", "-c", command});
    Result r;
    // Allows up to 120000 ms for a whole run against the simulator.
    r.status = child.wait(Millis(120000));
    r.out = child.out();
    r.err = child.err();
    return r;
}

TEST(PosefileTrackExample, RunsTheBundledSeamFromAnyFolder)
{
    Simulator sim;
    ASSERT_TRUE(sim.ready());
    // Running from the root folder shows the bundled weld_seam.txt is found under the build
    // folder, not relative to where the example was started.
    const Result r = runExample(sim, "/");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("pose file " ZARN_BINARY_DIR "/examples/data/weld_seam.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("55 poses, cut at lines: 1 41 55"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("weld the seam (blocking)           ->     0"), std::string::npos) << r.out;
}

TEST(PosefileTrackExample, AFileItCannotUseStopsItBeforeTheArmStarts)
{
    // The first line has five fields, one fewer than the six on the second line.
    zarn_test::TempFile shortLine("450 -120 400 180 0\n455 -120 400 180 0 90\n");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"missing", "/nonexistent/seam.txt"},
        {"a line of five fields", shortLine.path()},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        Simulator sim;
        ASSERT_TRUE(sim.ready());
        const Result r = runExample(sim, "/", file.second);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("read the pose file"), std::string::npos) << r.out;
        // No start-up text in the output and no request 16 in the simulator log show the run
        // stopped before the arm was started.
        EXPECT_EQ(r.out.find("start-up"), std::string::npos) << r.out;
        EXPECT_EQ(sim.log().find("request 16 "), std::string::npos) << "the arm was started:\n" << sim.log();
    }
}

}  // namespace
