/*
 * Checks two library facilities against fixed expectations: the static table that turns an error
 * code into its text, and the RobotLogPrint sink that formats a printf-style line and hands it,
 * with its level, to one registered callback. The log tests share a single sink that outlives
 * every test. Each TearDown unregisters the callback so that no later line is written into a
 * Captured that has gone out of scope. Captured gathers (level, text) pairs through capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/errorinfoservice.h"
#include "interface/robotlogprint.h"

using namespace zarn_robot_namespace;

namespace {

struct Captured {
    std::vector<std::pair<int, std::string>> lines;
};

void capture(int level, const char* text, void* arg)
{
    // arg must be the Captured registered along with capture; building the std::string copies the
    // text, so the stored line does not depend on the sink's buffer.
    static_cast<Captured*>(arg)->lines.emplace_back(level, text);
}

// A format whose argument would crash if it were ever formatted.
const char* const kPoisonFormat = "%s";

}  // namespace

TEST(ErrorInfoService, TextsAndUnknownCodes)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "Success."},
        {10000, "Error number base value."},
        {10011, "forward kin failed."},
        {10012, "inverse kin failed."},
        {10024, "Real robotic arm does not exist."},
        {11025, "call slowStop return error."},
        {11028, "call continue return error."},
        {10025, ""},
        {11024, ""},
        {-1, ""},
        // Results of blocking moves: 20000 + the ending event, 21300, 21301.
        {20008, "Motion interrupted by a collision."},
        {20026, "Motion interrupted by a controller fault."},
        {21001, "Motion interrupted by controller event 1001."},
        {21299, "Motion interrupted by controller event 1299."},
        {21300, "Motion stopped by a stop event."},
        {21301, "Motion interrupted by an unexpected event."},
        {22001, "Motion interrupted by hardware event 2001."},
        {22999, "Motion interrupted by hardware event 2999."},
        {22123, ""},  // event 2123 never ends a move
        {20022, ""},  // arrival is success, 0
        {20027, ""},  // a lost connection is 10004
        {21000, ""},
        {21302, ""},
        {23000, ""},
    };
    // Codes with no entry, including neighbours of real codes such as 10025 and 11024, give an
    // empty text rather than an error. Move results are 20000 plus the ending event type, e.g.
    // event 8 gives 20008.
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorInfoService::getErrDescByCode(static_cast<RobotErrorCode>(c.code)), c.text)
            << "code " << c.code;
    }
    EXPECT_EQ(ErrorInfoService::mapSize(), 30u);
    // The table already holds 30 entries before this explicit call, and calling it again leaves
    // the count at 30, so re-initialising adds no duplicates.
    ErrorInfoService::initErrInfoDescMaping();
    EXPECT_EQ(ErrorInfoService::mapSize(), 30u);
}

class LogSinkTest : public ::testing::Test {
protected:
    static RobotLogPrint* sink()
    {
        // A function-local static is created on first use and never deleted, so one sink serves
        // every test in this fixture.
        static RobotLogPrint* instance = new RobotLogPrint();  // never destroyed, like the library's
        return instance;
    }
    void TearDown() override { sink()->registerRobotLogPrintCallback(nullptr, nullptr); }
};

TEST_F(LogSinkTest, FormatsAndPassesLevelAndArgument)
{
    Captured got;
    sink()->registerRobotLogPrintCallback(capture, &got);
    // Registering on this instance must affect the pointer the library's logging macro uses, or
    // ZARN_LOG below would reach no callback.
    EXPECT_EQ(RobotLogPrint::getRobotLogPrintPtr(), sink());
    ZARN_LOG(3, "sdk log: code %d, %s", 42, "x");
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_EQ(got.lines[0].first, 3);
    EXPECT_EQ(got.lines[0].second, "sdk log: code 42, x");
}

TEST_F(LogSinkTest, LongLineIsCutTo2047Characters)
{
    Captured got;
    sink()->registerRobotLogPrintCallback(capture, &got);
    std::string longText(3000, 'a');
    // 3000 characters go in and exactly 2047 come out, so the cut happens inside the sink rather
    // than failing the line.
    sink()->printTrace(0, "%s", longText.c_str());
    ASSERT_EQ(got.lines.size(), 1u);
    EXPECT_EQ(got.lines[0].second, std::string(2047, 'a'));
}

TEST_F(LogSinkTest, NoCallbackFormatsNothingAndReplacementWins)
{
    Captured first, second;
    // With no callback, printTrace must return without formatting; otherwise the poison format
    // would read through the pointer 0x1.
    sink()->registerRobotLogPrintCallback(nullptr, nullptr);
    // Would dereference a bogus pointer if formatted.
    sink()->printTrace(3, kPoisonFormat, reinterpret_cast<const char*>(0x1));

    sink()->registerRobotLogPrintCallback(capture, &first);
    // A second registration replaces the first rather than adding a listener, so first must stay
    // empty.
    sink()->registerRobotLogPrintCallback(capture, &second);
    sink()->printTrace(0, "one");
    sink()->registerRobotLogPrintCallback(nullptr, nullptr);
    // After unregistering, "two" reaches no one, so second still holds only "one".
    sink()->printTrace(0, "two");
    EXPECT_TRUE(first.lines.empty());
    ASSERT_EQ(second.lines.size(), 1u);
    EXPECT_EQ(second.lines[0].second, "one");
}
