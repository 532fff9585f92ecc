// Reading track files without a controller: the line reader's bounds, the
// line rules of joint-angle files and pose files, and numbers read the same
// whatever locale the application set.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "motion/decimalfield.h"
#include "motion/jointanglefile.h"
#include "motion/posefileparser.h"
#include "motion/trackfilereader.h"
#include "tempfile.h"

namespace zr = zarn_robot_namespace;
using zarn_test::TempDir;
using zarn_test::TempFile;

namespace {

// The expected angles are built from this value and compared with EXPECT_EQ. They match only if
// the parser converts degrees with the same constant in the same order of operations, as in 90 /
// 180.0 * kFilePi.
const double kFilePi = 3.1415926;

/* ---------- the line reader ---------- */

std::vector<std::string> readAll(TrackFileReader& reader)
{
    // A reader that failed to open still goes through the loop: its first next() reports
    // ReadError, and the list comes back empty.
    EXPECT_TRUE(reader.isOpen());
    // Collection stops at the first status other than Line. End of input, a read error and an
    // over-long line all end the list without being told apart.
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line) == TrackFileReader::Status::Line) lines.emplace_back(line);
    return lines;
}

// The lines of `content` as a file; read from memory they must be the same.
std::vector<std::string> linesOf(const std::string& content)
{
    // The same content goes through both constructors: a path read from disk and a string_view
    // read from memory. The file's lines are the reference.
    TempFile file(content);
    TrackFileReader fromFile(file.c_str());
    TrackFileReader fromMemory{std::string_view(content)};
    const std::vector<std::string> lines = readAll(fromFile);
    EXPECT_EQ(readAll(fromMemory), lines);
    return lines;
}

// Only '\n' ends a line. A '\r' stays in the line, a trailing newline adds no empty line, and a
// lone newline is one empty line. An embedded NUL is kept because each line carries its own
// length.
TEST(TrackFileReaderTest, LinesAsTheFileHoldsThem)
{
    using L = std::vector<std::string>;
    EXPECT_EQ(linesOf(""), L{});
    EXPECT_EQ(linesOf("\n"), L{""});
    EXPECT_EQ(linesOf("a\nb"), (L{"a", "b"}));
    EXPECT_EQ(linesOf("a\nb\n"), (L{"a", "b"}));
    EXPECT_EQ(linesOf("a\r\n\n\nb"), (L{"a\r", "", "", "b"}));
    EXPECT_EQ(linesOf(std::string("a\0b\n", 4)), L{std::string("a\0b", 3)});

    // Lines of every length across many blocks come out whole and in order.
    std::string content;
    L expected;
    // Lengths run through i * 37 % 301, so from 0 to 300 characters; for example i = 9 gives 333 %
    // 301 = 32. The letter cycles from a to z, so a line that is cut or joined at a block edge
    // shows up as a mismatch.
    for (int i = 0; i < 4000; ++i) {
        expected.push_back(std::string(static_cast<std::size_t>(i * 37 % 301), static_cast<char>('a' + i % 26)));
        content += expected.back() + "\n";
    }
    EXPECT_EQ(linesOf(content), expected);
}

// A line of exactly kMaxLineLength characters is still read. One character more, or a megabyte
// with no newline at all, is refused as LineTooLong after the good first line.
TEST(TrackFileReaderTest, LongLinesAreRefusedNotAllocated)
{
    const std::size_t limit = TrackFileReader::kMaxLineLength;
    // Three lines come back: "x", the limit-length line and the unterminated "y".
    EXPECT_EQ(linesOf("x\n" + std::string(limit, '1') + "\ny").size(), 3u);

    // The second content has no newline anywhere, so the reader never finds an end; the refusal
    // must come from the length alone.
    for (const std::string& content : {"x\n" + std::string(limit + 1, '1') + "\ny", "x\n" + std::string(1 << 20, ' ')}) {
        TempFile file(content);
        TrackFileReader reader(file.c_str());
        std::string_view line;
        ASSERT_EQ(reader.next(line), TrackFileReader::Status::Line);
        EXPECT_EQ(reader.next(line), TrackFileReader::Status::LineTooLong);
        // lineNumber counts the refused line too, so it reads 2, not 1.
        EXPECT_EQ(reader.lineNumber(), 2);
    }
}

// A null path, a missing file and a directory all fail to open. next() then reports ReadError
// rather than behaving like an empty file.
TEST(TrackFileReaderTest, WhatCannotBeReadIsReported)
{
    TempDir dir;
    for (const char* path : {static_cast<const char*>(nullptr), "/nonexistent/track.txt", dir.c_str()}) {
        TrackFileReader reader(path);
        EXPECT_FALSE(reader.isOpen()) << (path ? path : "(null)");
        std::string_view line;
        EXPECT_EQ(reader.next(line), TrackFileReader::Status::ReadError);
    }
    // Opens, but every read fails.
    TrackFileReader reader("/proc/self/mem");
    ASSERT_TRUE(reader.isOpen());
    std::string_view line;
    EXPECT_EQ(reader.next(line), TrackFileReader::Status::ReadError);
}

/* ---------- joint-angle lines ---------- */

TEST(JointAngleLineTest, LineRules)
{
    // joints holds the six expected values; they are checked only when status is Ok.
    struct Case {
        const char* line;
        JointLineStatus status;
        std::vector<double> joints;
    };
    using S = JointLineStatus;
    // Fewer than six numbers leave the rest at 0. More than six are dropped, as is any text after
    // the sixth. An empty field is allowed only at the end of a line. Commas, semicolons and '|'
    // separate, with blanks around them allowed, but blanks alone between two numbers give
    // BadSeparator.
    const Case cases[] = {
        {"0.1,0.2,0.3", S::Ok, {0.1, 0.2, 0.3, 0, 0, 0}},
        {"", S::Ok, {0, 0, 0, 0, 0, 0}},
        {" \t \r", S::Ok, {0, 0, 0, 0, 0, 0}},
        {"0.1,0.2,0.3\r", S::Ok, {0.1, 0.2, 0.3, 0, 0, 0}},
        {" 0.1 , -0.2 ;\t0.3 ,4e-1,5,6 ", S::Ok, {0.1, -0.2, 0.3, 0.4, 5, 6}},
        {"1,2,3,4,5,6,7,8", S::Ok, {1, 2, 3, 4, 5, 6}},
        {"1,2,3,4,5,6 whatever follows", S::Ok, {1, 2, 3, 4, 5, 6}},
        {"+0.5|.25|-1.5e-1", S::Ok, {0.5, 0.25, -0.15, 0, 0, 0}},
        {"0.1,0.2,", S::Ok, {0.1, 0.2, 0, 0, 0, 0}},
        {"1,-2", S::Ok, {1, -2, 0, 0, 0, 0}},
        {"abc", S::NotANumber, {}},
        {"0.1,abc", S::NotANumber, {}},
        {"0.1,,0.2", S::NotANumber, {}},
        {",0.2", S::NotANumber, {}},
        {"nan,0", S::NotFinite, {}},
        {"0,inf", S::NotFinite, {}},
        {"0,0,1e999", S::NotFinite, {}},
        {"1.5 2.5", S::BadSeparator, {}},
        {"1 -2", S::BadSeparator, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Left uninitialised: on a failure status nothing about its contents is checked.
        double joints[6];
        EXPECT_EQ(parseJointAngleLine(c.line, joints), c.status);
        if (c.status == S::Ok) {
            EXPECT_EQ(std::vector<double>(joints, joints + 6), c.joints);
        }
    }
}

/* ---------- pose lines ---------- */

TEST(PoseLineTest, BlanksAreTrimmedAndReduced)
{
    // trim strips spaces only. Tabs at the ends survive, and an all-space string becomes empty.
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim("\ta\t"), "\ta\t");
    // Runs of spaces shrink to one and the ends are trimmed. A tab is left in place, so the " \t "
    // between 3 and 4 stays as it is.
    EXPECT_EQ(removeSurplusSpaces("  1  2   3 \t 4  "), "1 2 3 \t 4");
    EXPECT_EQ(removeSurplusSpaces(""), "");
}

TEST(PoseLineTest, SixFieldsInMillimetresAndDegrees)
{
    std::string line = removeSurplusSpaces("  100 200  300   0 90 0  ");
    // Filled with -1 so that a field the parser did not write shows as a mismatch.
    zr::Pos pos{-1, -1, -1};
    zr::Rpy rpy{-1, -1, -1};
    // Position fields are millimetres and come out in metres; angles are degrees and come out in
    // radians. So 100 becomes 0.1, and 90 becomes 90 / 180.0 * kFilePi.
    ASSERT_TRUE(StringToPositionAndRpy(line, pos, rpy));
    EXPECT_EQ(pos.x, 100 / 1000.0);
    EXPECT_EQ(pos.y, 200 / 1000.0);
    EXPECT_EQ(pos.z, 300 / 1000.0);
    EXPECT_EQ(rpy.rx, 0.0);
    EXPECT_EQ(rpy.ry, 90 / 180.0 * kFilePi);
    EXPECT_EQ(rpy.rz, 0.0);

    // Fields after the sixth are ignored; a number with a unit reads as the number.
    line = "12.5mm -7 0.25 180 -45 30 extra fields";
    // "12.5mm" gives 12.5 / 1000 = 0.0125 m, and -7 gives -0.007 m.
    ASSERT_TRUE(StringToPositionAndRpy(line, pos, rpy));
    EXPECT_EQ(pos.x, 0.0125);
    EXPECT_EQ(pos.y, -0.007);
    EXPECT_EQ(rpy.rx, 180 / 180.0 * kFilePi);
    EXPECT_EQ(rpy.ry, -45 / 180.0 * kFilePi);
    EXPECT_EQ(rpy.rz, 30 / 180.0 * kFilePi);
}

TEST(PoseLineTest, LinesThatAreNoPose)
{
    // The cases are: only five fields, an empty line, a tab where a space must separate, a word, a
    // lone minus, and NaN, infinity or an overflowing 1e999 in a field.
    for (std::string line : {"100 200 300 0 90", "", "100\t200 300 0 90 0", "abc 200 300 0 90 0",
                             "100 200 300 0 90 -", "nan 200 300 0 90 0", "100 200 300 inf 90 0",
                             "100 200 1e999 0 90 0"}) {
        SCOPED_TRACE(line);
        // Sevens mark the outputs; a refused line must leave both untouched, not half-filled.
        zr::Pos pos{7, 7, 7};
        zr::Rpy rpy{7, 7, 7};
        EXPECT_FALSE(StringToPositionAndRpy(line, pos, rpy));
        EXPECT_EQ(pos.x, 7);
        EXPECT_EQ(rpy.rz, 7);
    }
}

/* ---------- numbers ---------- */

double read(const std::string& text, std::size_t& used)
{
    // Starting at -1 shows that readDecimal writes the value even when it converts nothing: "abc"
    // comes back as 0.
    double value = -1;
    // readDecimal returns the point where reading stopped, so its distance from the start is the
    // number of characters used.
    used = static_cast<std::size_t>(readDecimal(text.data(), text.data() + text.size(), value) - text.data());
    return value;
}

// This behaves like strtod. Leading blanks are skipped, hex is accepted ("0x10" is 16) and
// underflow gives 0. Reading stops before the first character that cannot extend the number, so
// "1e" uses only the "1" and "12.5mm" uses 4 characters.
TEST(DecimalFieldTest, ReadsAsStrtodInTheCLocale)
{
    struct Case {
        const char* text;
        double value;
        std::size_t used;
    };
    const Case cases[] = {
        {"0.5", 0.5, 3},    {" \t-2.5e1x", -25, 8}, {"+.25", 0.25, 4}, {"0x10", 16, 4},
        {"1e-400", 0, 6},   {"abc", 0, 0},          {"-", 0, 0},       {"+-1", 0, 0},
        {"12.5mm", 12.5, 4}, {"1e", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t used = 0;
        EXPECT_EQ(read(c.text, used), c.value);
        EXPECT_EQ(used, c.used);
    }
    std::size_t used = 0;
    // Overflowing text and "nan" give infinity and NaN rather than a refusal; the NotFinite cases
    // above show such values rejected at the line level.
    EXPECT_TRUE(std::isinf(read("-1e999", used)));
    EXPECT_TRUE(std::isnan(read("nan", used)));
}

// Switches LC_NUMERIC to a locale with a decimal comma: an installed one, or
// else one made with localedef into a temporary folder (named by LOCPATH), so
// that the test never depends on what the machine has installed.
bool switchToDecimalCommaLocale()
{
    // An installed locale with a decimal comma is tried first under a few common names; setlocale
    // returns null for a name it cannot load.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
    TempDir folder;
    const std::string made = std::string(folder.c_str()) + "/de_DE.UTF-8";
    // Only a shell that cannot be started (-1) ends the attempt here. If localedef itself fails,
    // setlocale below finds no such locale and the function returns false.
    if (std::system(("localedef -i de_DE -f UTF-8 -c " + made + " >/dev/null 2>&1").c_str()) == -1) return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    // Loaded now: the files are no longer needed.
    const int removed = std::system(("rm -rf " + made).c_str());
    static_cast<void>(removed);
    return switched;
}

// An application in a locale with a decimal comma still reads "0.5" as 0.5.
TEST(DecimalFieldTest, ApplicationLocaleIsIgnored)
{
    // Copied into a std::string because the pointer that setlocale returns may be overwritten by
    // the next setlocale call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(switchToDecimalCommaLocale()) << "no locale with a decimal comma could be installed or made";
    // Confirms the switch took effect: the C library now uses a comma as its decimal point.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    std::size_t used = 0;
    const double value = read("0.5", used);
    std::string line = "0.5 0 0 0 0 0";
    zr::Pos pos{};
    zr::Rpy rpy{};
    const bool pose = StringToPositionAndRpy(line, pos, rpy);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, 0.5);
    EXPECT_TRUE(pose);
    // 0.5 mm in the pose line comes out as 0.0005 m, the same as in the C locale.
    EXPECT_EQ(pos.x, 0.0005);
}

}  // namespace
