// The program file: what it holds survives a save and a load unchanged, and
// a file with one bad step is refused whole with the step named.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "program.h"

using namespace zarnprogram;
using Json = nlohmann::json;

namespace {

// Eight steps cover each kind: joint and line moves, an output by name and by address, a timed
// wait, an input wait with a timeout, an analog wait, and an unnamed joint step with no speed.
Json sample()
{
    return Json::parse(R"({
      "format": "zarn-program", "version": 1, "name": "pick",
      "steps": [
        {"name": "above", "kind": "joint", "joints": [0, -0.2, 1.5, 0.1, 1.57, 0], "speed": 0.5},
        {"name": "down", "kind": "line", "joints": [0, -0.1, 1.6, 0.1, 1.57, 0], "speed": 0.05},
        {"name": "grip", "kind": "output", "io": "U_DO_00", "value": 1},
        {"name": "by address", "kind": "output", "io": 3, "value": 0},
        {"name": "settle", "kind": "wait", "seconds": 0.5},
        {"name": "part", "kind": "wait", "input": "U_DI_01", "value": 1, "seconds": 10},
        {"name": "volts", "kind": "wait", "input": "VI0", "analog": true, "value": 2.5},
        {"kind": "joint", "joints": [0, 0, 0, 0, 0, 0]}
      ]})");
}

// The sample with one field of one step replaced (or removed, for null).
std::string withStep(std::size_t index, const std::string& key, const Json& value)
{
    // A null value erases the key rather than storing JSON null; the cases below rely on this to
    // build missing-field input. The result is serialized so that parseProgram reads it as text.
    Json j = sample();
    if (value.is_null())
        j["steps"][index].erase(key);
    else
        j["steps"][index][key] = value;
    return j.dump();
}

}  // namespace

TEST(ProgramFile, ReadsEveryKindAndDefaults)
{
    // Index 3 uses a numeric address, so its io name stays empty. Index 4 has no input, so
    // untilInput is false. Index 5 waits on an input with a 10-second limit.
    const Program p = programFromJson(sample());
    ASSERT_EQ(p.steps.size(), 8u);
    EXPECT_EQ(p.name, "pick");
    EXPECT_EQ(p.steps[1].kind, StepKind::Line);
    EXPECT_DOUBLE_EQ(p.steps[1].speed, 0.05);
    EXPECT_EQ(p.steps[2].io.name, "U_DO_00");
    EXPECT_EQ(p.steps[3].io.addr, 3);
    EXPECT_TRUE(p.steps[3].io.name.empty());
    EXPECT_FALSE(p.steps[4].untilInput);
    EXPECT_TRUE(p.steps[5].untilInput);
    EXPECT_DOUBLE_EQ(p.steps[5].seconds, 10);
    EXPECT_TRUE(p.steps[6].io.analog);
    // A move without a speed takes the library's default limit.
    EXPECT_DOUBLE_EQ(p.steps[7].speed, kJointSpeedDefault);
}

// Round trip through a real file: the saved and reloaded programs must give the same JSON and
// bit-equal joint angles.
TEST(ProgramFile, SavedProgramReloadsIdentically)
{
    const Program p = programFromJson(sample());
    char path[] = "/tmp/zarn-program-XXXXXX";
    // mkstemp creates a unique file that the test owns. Its descriptor is closed at once because
    // saveProgramFile and loadProgramFile work by path.
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    saveProgramFile(p, path);
    const Program again = loadProgramFile(path);
    // The file is removed before the comparisons, so it is gone whatever they find.
    std::remove(path);
    EXPECT_EQ(programToJson(again), programToJson(p));
    // Joint angles keep every bit through the text.
    EXPECT_EQ(again.steps[0].joints, p.steps[0].joints);
}

// Each message is checked as a prefix of what() (rfind at position 0), so detail after it, such as
// the range for "seconds", may vary. Step numbers are 1-based: index 2 is reported as "step 3".
TEST(ProgramFile, BadStepsAreRefusedNamingTheStep)
{
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {withStep(2, "kind", "weld"), "step 3 \"grip\": unknown step kind \"weld\""},
        {withStep(0, "joints", Json::array({0, 0, 0, 0, 0})), "step 1 \"above\": \"joints\" must hold six"},
        {withStep(0, "joints", nullptr), "step 1 \"above\": \"joints\" (six joint angles, rad) is missing"},
        // NaN is not JSON; the page's JSON.stringify writes it as null.
        {withStep(1, "joints", Json::parse("[0, null, 0, 0, 0, 0]")), "step 2 \"down\": joint 2 is not a finite number"},
        {withStep(1, "joints", Json::array({0, 0, 7, 0, 0, 0})), "step 2 \"down\": joint 3 is beyond a full turn"},
        {withStep(0, "speed", 0), "step 1 \"above\": \"speed\" must be above 0"},
        {withStep(1, "speed", 6), "step 2 \"down\": \"speed\" must lie within [0, 5.01]"},
        {withStep(2, "value", 2), "step 3 \"grip\": \"value\" must lie within [0, 1]"},
        {withStep(2, "io", ""), "step 3 \"grip\": \"io\" must name an IO point"},
        {withStep(4, "seconds", -1), "step 5 \"settle\": \"seconds\" must lie within"},
        {withStep(4, "seconds", nullptr), "step 5 \"settle\": a wait step needs \"seconds\" or \"input\""},
        {withStep(0, "sped", 1), "step 1 \"above\": unknown field \"sped\""},
        {withStep(0, "name", 5), "step 1: \"name\" must be a text"},
        {"{\"format\":\"zarn-program\",\"version\":1,\"steps\":[{\"kind\":\"joint\",\"joints\":[1,2,3,4,5,6e999]}]}",
         "not valid JSON"},
        {"{\"format\":\"zarn-program\",\"version\":2,\"steps\":[]}", "unsupported program version"},
        {"{\"version\":1,\"steps\":[]}", "not a program file"},
        {"[1,2]", "a program is a JSON object"},
    };
    // Any text that parses is a failure; otherwise the thrown ProgramError must begin with the
    // case's message.
    for (const auto& c : cases) {
        try {
            parseProgram(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ProgramError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what() << "\nexpected: " << c.message;
        }
    }
}

// With every joint within ±3.05 the sample passes. Narrowing joint 3 to [-1.0, 1.55] accepts step
// 1 (1.5) but rejects step 2 (1.6), so the error names that first offending step and its value.
TEST(ProgramFile, TargetsOutsideTheControllersRangesAreRefused)
{
    const Program p = programFromJson(sample());
    JointRanges ranges;
    for (auto& r : ranges.limits) r = {-3.05, 3.05};
    EXPECT_NO_THROW(checkJointRanges(p, ranges));
    ranges.limits[2] = {-1.0, 1.55};  // step 1 has 1.5, step 2 has 1.6
    try {
        checkJointRanges(p, ranges);
        ADD_FAILURE() << "accepted";
    } catch (const ProgramError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("step 2 \"down\": joint 3 at 1.6 rad is outside the controller's range", 0),
                  0u)
            << e.what();
    }
}

// The inner catch checks that the message carries the path and the system's reason, then rethrows
// so that EXPECT_THROW still sees a ProgramError.
TEST(ProgramFile, MissingFileSaysWhy)
{
    EXPECT_THROW(
        {
            try {
                loadProgramFile("/nonexistent/p.json");
            } catch (const ProgramError& e) {
                EXPECT_NE(std::string(e.what()).find("/nonexistent/p.json: No such file"), std::string::npos);
                throw;
            }
        },
        ProgramError);
}
