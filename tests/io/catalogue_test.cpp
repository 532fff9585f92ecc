// The IO catalogue: every board name and address in catalogue order, the
// exact checks that keep a wrong point from being written, and RobotIoDesc.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "io/robotioservice.h"
#include "iotestsupport.h"
#include "logcapture.h"

using namespace iotest;
namespace zr = zarn_robot_namespace;

namespace {

// Name/address pairs in the order the catalogue lists them.
typedef std::vector<std::pair<std::string, int>> Points;

// prefix + digit at consecutive addresses, as the board labels its runs.
Points run(const std::string& prefix, int first, int last, int firstAddr)
{
    // Example: run("F", 1, 6, 30) gives F1..F6 at 30..35, and run("SI1", 0, 7, 8) gives SI10..SI17
    // at 8..15, since each address is firstAddr + d - first.
    Points points;
    for (int d = first; d <= last; ++d) points.push_back({prefix + std::to_string(d), firstAddr + d - first});
    return points;
}

// The runs are concatenated in argument order, so the caller states the whole expected sequence.
Points join(std::initializer_list<Points> runs)
{
    Points all;
    for (const Points& r : runs) all.insert(all.end(), r.begin(), r.end());
    return all;
}

Points pointsOf(const std::vector<zr::RobotIoDesc>& descs)
{
    Points points;
    for (const auto& d : descs) points.push_back({d.ioName, d.ioAddr});
    return points;
}

// The return code is checked with EXPECT, so the list is still returned for later checks when the
// code differs.
std::vector<zr::RobotIoDesc> config(ServiceInterface& robot, std::vector<zr::RobotIoType> types, int expected = 0)
{
    std::vector<zr::RobotIoDesc> out;
    EXPECT_EQ(robot.robotServiceGetBoardIOConfig(types, out), expected);
    return out;
}

}  // namespace

TEST(IoCatalogue, EveryBoardTypeListsItsPointsInByteOrderOfTheNames)
{
    ServiceInterface robot;  // the configuration list needs no controller
    // Runs are ordered by name bytes, not by address. For example, CI0x (16-19) comes before SI0x
    // (0-7), and user analog CO0/CO1 (addresses 2, 3) comes before VO0/VO1 (0, 1).
    const std::vector<std::pair<zr::RobotIoType, Points>> expected = {
        {zr::BoardControllerDigitalInput,
         join({run("CI0", 0, 3, 16), run("CI1", 0, 3, 20), run("LI0", 0, 5, 24), run("SI0", 0, 7, 0),
               run("SI1", 0, 7, 8)})},
        {zr::BoardControllerDigitalOutput,
         join({run("CO0", 0, 3, 16), run("CO1", 0, 3, 20), run("LO0", 0, 3, 24), run("SO0", 0, 7, 0),
               run("SO1", 0, 7, 8)})},
        {zr::BoardControllerAnalogInput, {}},
        {zr::BoardControllerAnalogOutput, {}},
        {zr::BoardUserDigitalInput, join({run("F", 1, 6, 30), run("U_DI_0", 0, 7, 36), run("U_DI_1", 0, 7, 44)})},
        {zr::BoardUserDigitalOutput, join({run("U_DO_0", 0, 7, 32), run("U_DO_1", 0, 7, 40)})},
        {zr::BoardUserAnalogInput, run("VI", 0, 3, 0)},
        {zr::BoardUserAnalogOutput, {{"CO0", 2}, {"CO1", 3}, {"VO0", 0}, {"VO1", 1}}},
    };
    std::vector<zr::RobotIoType> allTypes;
    Points all;
    for (const auto& type : expected) {
        SCOPED_TRACE(type.first);
        const auto descs = config(robot, {type.first});
        EXPECT_EQ(pointsOf(descs), type.second);
        for (const auto& d : descs) {
            EXPECT_EQ(d.ioType, type.first);
            // In the configuration list, the id is always the point's name.
            EXPECT_STREQ(d.ioId, d.ioName);
            // No value is read for the configuration, so each point carries -1.
            EXPECT_EQ(d.ioValue, -1.0);
        }
        allTypes.push_back(type.first);
        all.insert(all.end(), type.second.begin(), type.second.end());
    }
    // Several types come out in the order asked, each in its own order.
    EXPECT_EQ(pointsOf(config(robot, allTypes)), all);
    // 30 + 28 + 22 + 16 + 4 + 4 = 104 points over the eight board types. The 16 are U_DO_00-07 at
    // 32-39 and U_DO_10-17 at 40-47.
    EXPECT_EQ(all.size(), 30u + 28 + 22 + 16 + 4 + 4);
}

TEST(IoCatalogue, AnUnknownTypeEmptiesTheWholeConfigurationList)
{
    ServiceInterface robot;
    LogCapture log;
    // Pre-filled with 3 entries, which must all be gone even though the first type asked is valid.
    std::vector<zr::RobotIoDesc> out(3);
    EXPECT_EQ(robot.robotServiceGetBoardIOConfig({zr::BoardControllerDigitalOutput, zr::ToolDigitalOutput}, out),
              10002);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.levelOf("sdk log: Call getBoardIOConfig IO type error."), 3);
    // Type values -1, 8, 10 and 11 each give 10002. An empty request gives 0 and an empty list.
    for (int type : {-1, 8, 10, 11}) EXPECT_TRUE(config(robot, {static_cast<zr::RobotIoType>(type)}, 10002).empty());
    EXPECT_TRUE(config(robot, {}).empty());
}

TEST(IoCatalogue, LookupsAreExactAndCaseSensitive)
{
    const RobotIoCatalogue catalogue;
    int addr = -1;
    // CO0 exists only on the user analog outputs, at address 2.
    EXPECT_TRUE(catalogue.boardNameToAddress(zr::BoardUserAnalogOutput, "CO0", addr));
    EXPECT_EQ(addr, 2);
    // SI17 comes from run("SI1", 0, 7, 8): 8 + 7 = 15.
    EXPECT_TRUE(catalogue.boardNameToAddress(zr::BoardControllerDigitalInput, "SI17", addr));
    EXPECT_EQ(addr, 15);
    // Each entry is near a real name but must miss. The cases are: a digit past 7 (SI08, U_DO_08,
    // U_DI_18), the wrong case (co0), a real name under another type (CO00, CO0, U_DI_00, VI0), an
    // empty name, and "F1" followed by a NUL byte in a 3-byte string.
    const std::vector<std::pair<int, std::string>> unknown = {
        {zr::BoardControllerDigitalInput, "SI08"}, {zr::BoardControllerDigitalInput, "SI09"},
        {zr::BoardUserDigitalOutput, "U_DO_08"},  {zr::BoardUserDigitalInput, "U_DI_18"},
        {zr::BoardUserAnalogOutput, "co0"},       {zr::BoardUserAnalogOutput, "CO00"},
        {zr::BoardControllerDigitalOutput, "CO0"}, {zr::BoardControllerDigitalInput, "U_DI_00"},
        {zr::BoardControllerAnalogInput, "VI0"},  {zr::BoardUserDigitalInput, ""},
        {zr::BoardUserDigitalInput, std::string("F1\0", 3)},
    };
    for (const auto& u : unknown)
        EXPECT_FALSE(catalogue.boardNameToAddress(u.first, u.second, addr)) << u.first << " " << u.second;

    // Types 2 and 3 are accepted but hold nothing; 28-31 have no output.
    EXPECT_TRUE(catalogue.boardTypeAccepted(zr::BoardControllerAnalogInput));
    // Type 3 holds no points, so even address 0 is refused.
    EXPECT_FALSE(catalogue.boardAddressAccepted(zr::BoardControllerAnalogOutput, 0));
    // Controller outputs end at 27 (LO03) and user outputs start at 32 (U_DO_00), so 28-31 belong
    // to neither.
    for (int a = 28; a <= 31; ++a) {
        EXPECT_FALSE(catalogue.boardAddressAccepted(zr::BoardControllerDigitalOutput, a));
        EXPECT_FALSE(catalogue.boardAddressAccepted(zr::BoardUserDigitalOutput, a));
    }
    EXPECT_FALSE(catalogue.boardTypeAccepted(zr::ToolDigitalInput));

    std::string name;
    // Tool digital address 3 maps to the name T_DI/O_03. Address 4 is refused at 672.
    EXPECT_TRUE(catalogue.toolDigitalAddressToName(3, name));
    EXPECT_EQ(name, "T_DI/O_03");
    EXPECT_FALSE(catalogue.toolDigitalAddressAccepted(4));
    EXPECT_TRUE(catalogue.toolAnalogNameToAddress("T_AI_01", addr));
    EXPECT_EQ(addr, 1);
    // The tool power name is not among the tool digital names.
    EXPECT_FALSE(catalogue.toolDigitalNameToAddress(RobotIoCatalogue::TOOL_POWER_NAME, addr));
    EXPECT_FALSE(catalogue.toolAnalogNameToAddress("t_ai_00", addr));
}

TEST(IoCatalogue, DescriptionNamesKeepAtMost31CharactersAndZeroTheRest)
{
    zr::RobotIoDesc desc;
    // 0x5a in every byte shows any byte the initialiser leaves unwritten.
    std::memset(&desc, 0x5a, sizeof(desc));
    const std::string longName(40, 'n');
    RobotIoService::initRobotIoDesc(desc, longName, zr::BoardUserDigitalOutput, "U_DO_00", 32, 1.0);
    // A 40-character id keeps its first 31 characters, and byte 31 holds the terminator.
    EXPECT_EQ(std::string(desc.ioId), longName.substr(0, 31));
    EXPECT_EQ(desc.ioId[31], '\0');
    EXPECT_STREQ(desc.ioName, "U_DO_00");
    // Every byte after the seven characters of U_DO_00 is zeroed, not just the terminator.
    for (std::size_t i = 7; i < sizeof(desc.ioName); ++i) EXPECT_EQ(desc.ioName[i], '\0') << i;
    EXPECT_EQ(desc.ioType, zr::BoardUserDigitalOutput);
    EXPECT_EQ(desc.ioAddr, 32);
    EXPECT_EQ(desc.ioValue, 1.0);
}
