/*
 * Names the controller's eleven IO types (0-10) and tells whether a type is an output or digital.
 * It builds the catalogue of IO points from the board configuration the facade reports, plus four
 * fixed tool digital pins and two tool analog inputs, and resolves names against that catalogue.
 * findIoPoint reads a fresh catalogue on every call. When no name matches exactly, it throws a
 * UsageError listing the three nearest names from closestWords. parseIoTypes turns command-line
 * words into type numbers without duplicates, in the order they were first named.
 */
#include "ionames.h"

#include <algorithm>

#include "failure.h"
#include "suggest.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

const char* kTypeNames[] = {"controller-di", "controller-do", "controller-ai", "controller-ao",
                            "user-di",       "user-do",       "user-ai",       "user-ao",
                            "tool-di",       "tool-do",       "tool-ai"};
// Must equal the number of entries in kTypeNames, because ioTypeName and parseIoTypes index that
// array up to this bound.
constexpr int kTypeCount = 11;

const char* kToolDigitalNames[] = {"T_DI/O_00", "T_DI/O_01", "T_DI/O_02", "T_DI/O_03"};
const char* kToolAnalogNames[] = {"T_AI_00", "T_AI_01"};

std::string validTypes()
{
    // Builds "0-10, board, tool, controller-di, ..., tool-ai" for the error message of
    // parseIoTypes.
    std::string text = "0-10, board, tool";
    for (const char* name : kTypeNames) text += std::string(", ") + name;
    return text;
}

}  // namespace

const char* ioTypeName(int type) { return type >= 0 && type < kTypeCount ? kTypeNames[type] : "unknown"; }

bool isOutputType(int type) { return type == 1 || type == 3 || type == 5 || type == 7 || type == 9; }

bool isDigitalType(int type) { return type == 0 || type == 1 || type == 4 || type == 5 || type == 8 || type == 9; }

bool isToolDigitalName(const std::string& name)
{
    return std::find(std::begin(kToolDigitalNames), std::end(kToolDigitalNames), name) != std::end(kToolDigitalNames);
}

bool isToolAnalogName(const std::string& name)
{
    return std::find(std::begin(kToolAnalogNames), std::end(kToolAnalogNames), name) != std::end(kToolAnalogNames);
}

std::vector<IoPoint> ioCatalogue(ServiceInterface& robot)
{
    std::vector<zr::RobotIoDesc> descs;
    const std::vector<zr::RobotIoType> types = {
        zr::BoardControllerDigitalInput, zr::BoardControllerDigitalOutput, zr::BoardControllerAnalogInput,
        zr::BoardControllerAnalogOutput, zr::BoardUserDigitalInput,        zr::BoardUserDigitalOutput,
        zr::BoardUserAnalogInput,        zr::BoardUserAnalogOutput};
    robot.robotServiceGetBoardIOConfig(types, descs);
    std::vector<IoPoint> points;
    // The reported board descriptions are copied into points in the order the facade gave them,
    // ahead of the tool points.
    for (const auto& d : descs) points.push_back(IoPoint{d.ioName, static_cast<int>(d.ioType), d.ioAddr});
    // Tool points are not read from the controller: each name gets its pin index as its address,
    // from T_DI/O_00 at 0 up to T_DI/O_03 at 3.
    for (int i = 0; i < 4; ++i) points.push_back(IoPoint{kToolDigitalNames[i], zr::ToolDigitalOutput, i});
    for (int i = 0; i < 2; ++i) points.push_back(IoPoint{kToolAnalogNames[i], zr::ToolAnalogInput, i});
    return points;
}

std::vector<std::string> closestNames(const std::vector<IoPoint>& points, const std::string& name, std::size_t count)
{
    std::vector<std::string> names;
    for (const auto& p : points) names.push_back(p.name);
    return closestWords(names, name, count);
}

IoPoint findIoPoint(ServiceInterface& robot, const std::string& name)
{
    const std::vector<IoPoint> points = ioCatalogue(robot);
    for (const auto& p : points)
        if (p.name == name) return p;
    // Names must match exactly, so a wrongly cased name is answered with the three catalogue names
    // nearest to it.
    throw UsageError("unknown IO name '" + name + "' (names are case-sensitive); closest: " +
                     joinWords(closestNames(points, name, 3)));
}

std::vector<int> parseIoTypes(const std::vector<std::string>& texts)
{
    std::vector<int> types;
    auto add = [&types](int type) {
        // Keeps only the first position of a type named twice, so "board 3" yields 0-7 once each.
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    };
    for (const auto& text : texts) {
        if (text == "board") {
            for (int t = 0; t <= 7; ++t) add(t);
            continue;
        }
        if (text == "tool") {
            for (int t = 8; t <= 10; ++t) add(t);
            continue;
        }
        int found = -1;
        for (int t = 0; t < kTypeCount; ++t)
            if (text == kTypeNames[t] || text == std::to_string(t)) found = t;
        if (found < 0) throw UsageError("unknown IO type '" + text + "'; valid: " + validTypes());
        add(found);
    }
    return types;
}

}  // namespace zarnctl
