// params get|set: tool dynamics, collision class and joint ranges of motion.
#include <cmath>
#include <memory>

#include "commands.h"
#include "format.h"
#include "numbers.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

// These are the choices accepted for WHAT, and also the names that runGet compares against.
const std::vector<std::string> kParamNames = {"tool", "collision", "joint-range"};

void readTool(Context& ctx, Json& data, std::vector<std::string>& lines)
{
    zr::ToolDynamicsParam tool{};
    // The data gathered so far is handed to the check along with the step name.
    ctx.check(ctx.robot().robotServiceGetToolDynamicsParam(tool), "read tool dynamics", data);
    data["tool"] = {{"centre_of_mass_m", {tool.positionX, tool.positionY, tool.positionZ}}, {"payload_kg", tool.payload}};
    lines.push_back("tool         centre of mass x " + fixed(tool.positionX, 4) + " m  y " + fixed(tool.positionY, 4) +
                    " m  z " + fixed(tool.positionZ, 4) + " m, payload " + fixed(tool.payload, 3) + " kg");
}

void readCollision(Context& ctx, Json& data, std::vector<std::string>& lines)
{
    int collisionClass = -1;
    ctx.check(ctx.robot().robotServiceGetRobotCollisionCurrentService(collisionClass), "read collision class", data);
    data["collision_class"] = collisionClass;
    lines.push_back("collision    class " + std::to_string(collisionClass));
}

void readJointRange(Context& ctx, Json& data, std::vector<std::string>& lines)
{
    zr::JointRangeOfMotion range{};
    ctx.check(ctx.robot().robotServiceGetJointRangeOfMotion(range), "read joint ranges", data);
    Json joints = Json::array();
    lines.push_back(std::string("joint range  ") + (range.enable ? "enabled" : "disabled"));
    for (int i = 0; i < 6; ++i) {
        // jointLimit[i][0] is the low limit and [1] the high one. Degrees are derived with
        // kDegPerRad; for example, 3.1416 rad prints as 180.00 deg.
        const double low = range.jointLimit[i][0], high = range.jointLimit[i][1];
        joints.push_back({{"rad", {low, high}}, {"deg", {low * kDegPerRad, high * kDegPerRad}}});
        lines.push_back("  J" + std::to_string(i + 1) + " " + fixed(low, 4) + " .. " + fixed(high, 4) + " rad  (" +
                        fixed(low * kDegPerRad, 2) + " .. " + fixed(high * kDegPerRad, 2) + " deg)");
    }
    data["joint_range"] = {{"enabled", range.enable}, {"joints", joints}};
}

// An empty name reads all three in the fixed order tool, collision, joint-range. A named one reads
// only that parameter.
int runGet(Context& ctx, const std::string& what)
{
    ctx.login();
    Json data = Json::object();
    std::vector<std::string> lines;
    if (what.empty() || what == "tool") readTool(ctx, data, lines);
    if (what.empty() || what == "collision") readCollision(ctx, data, lines);
    if (what.empty() || what == "joint-range") readJointRange(ctx, data, lines);
    ctx.result(data, lines);
    return kExitOk;
}

void addSetTool(CLI::App* set, Registry& registry)
{
    CLI::App* cmd = set->add_subcommand("tool", "tool centre of mass (m, flange frame) and payload (kg); 'none' clears");
    auto values = std::make_shared<std::vector<std::string>>();
    cmd->add_option("VALUES", *values, "X Y Z PAYLOAD, or none")->required();
    Registry::example(cmd, "  zarnctl params set tool 0 0 0.1 2.5\n  zarnctl params set tool none");
    registry.on(cmd, [values](Context& ctx) {
        // Only the single word "none" clears the tool dynamics. Something like "none 1" goes on to
        // number parsing and fails there.
        if (values->size() == 1 && values->front() == "none") {
            ctx.login();
            ctx.check(ctx.robot().robotServiceSetNoneToolDynamicsParam(), "clear tool dynamics");
            ctx.result(Json{{"tool", nullptr}}, {"tool dynamics cleared"});
            return kExitOk;
        }
        // Exactly four numbers are required. All range checks run before login.
        const std::vector<double> v = parseNumbers(*values, 4, "tool (X Y Z PAYLOAD)");
        // Each coordinate of the centre of mass must lie within ±10 m.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(v[static_cast<std::size_t>(i)]) > 10.0)
                throw UsageError("tool: centre of mass " + (*values)[static_cast<std::size_t>(i)] +
                                 " m is out of range [-10, 10] (metres)");
        // The payload may be 0 but not negative, and it is capped at 1000 kg.
        if (v[3] < 0.0 || v[3] > 1000.0) throw UsageError("tool: payload " + (*values)[3] + " kg is out of range [0, 1000]");
        zr::ToolDynamicsParam tool;
        // The library initialises the struct first, and only the position and payload are
        // overwritten, so every other field keeps its initial value.
        ServiceInterface::initToolDynamicsParamDataType(tool);
        tool.positionX = v[0];
        tool.positionY = v[1];
        tool.positionZ = v[2];
        tool.payload = v[3];
        ctx.login();
        ctx.check(ctx.robot().robotServiceSetToolDynamicsParam(tool), "set tool dynamics");
        ctx.result(Json{{"tool", {{"centre_of_mass_m", {v[0], v[1], v[2]}}, {"payload_kg", v[3]}}}},
                   {"tool dynamics set"});
        return kExitOk;
    });
}

void addSetCollision(CLI::App* set, Registry& registry)
{
    CLI::App* cmd = set->add_subcommand("collision", "collision class 0-10 (waits until the controller reports it)");
    auto value = std::make_shared<std::string>();
    cmd->add_option("CLASS", *value, "0-10")->required();
    Registry::example(cmd, "  zarnctl params set collision 6");
    registry.on(cmd, [value](Context& ctx) {
        // The bounds are 0 to 10, so "11" or "abc" is a usage error raised before login.
        const int grade = static_cast<int>(parseInteger(*value, "collision class", 0, 10));
        ctx.login();
        ctx.check(ctx.robot().robotServiceSetRobotCollisionClass(grade), "set collision class");
        ctx.result(Json{{"collision_class", grade}}, {"collision class set to " + std::to_string(grade)});
        return kExitOk;
    });
}

void addSetJointRange(CLI::App* set, Registry& registry)
{
    CLI::App* cmd = set->add_subcommand("joint-range", "limit each joint to a range (while enabled), or disable the limits");
    auto values = std::make_shared<std::vector<std::string>>();
    auto degrees = std::make_shared<bool>(false);
    cmd->add_option("LIMITS", *values, "LOW1 HIGH1 ... LOW6 HIGH6 (rad, or deg with --deg), or off (limits kept, switched off)")
        ->required()
        ->type_name("NUM");
    cmd->add_flag("--deg", *degrees, "limits in degrees");
    Registry::example(cmd, "  zarnctl params set joint-range --deg -170 170 -120 120 -150 150 -170 170 -170 170 -350 350\n"
                           "  zarnctl params set joint-range off");
    registry.on(cmd, [values, degrees](Context& ctx) {
        zr::JointRangeOfMotion range{};
        // Only the single word "off" switches the limits off. Anything else must be twelve
        // numbers.
        const bool off = values->size() == 1 && values->front() == "off";
        if (!off) {
            const std::vector<double> v = parseNumbers(*values, 12, "joint ranges (LOW HIGH for each joint)");
            // Example: with --deg, the values −170 and 170 become about −2.9671 and 2.9671 rad.
            const double scale = *degrees ? 1.0 / kDegPerRad : 1.0;
            for (int i = 0; i < 6; ++i) {
                const double low = v[static_cast<std::size_t>(2 * i)] * scale, high = v[static_cast<std::size_t>(2 * i + 1)] * scale;
                const std::string name = "joint " + std::to_string(i + 1);
                // A full turn is 2π rad (360°) either way, so the help example's ±350 deg for
                // joint 6 passes.
                if (std::fabs(low) > 2 * kPi || std::fabs(high) > 2 * kPi)
                    throw UsageError(name + ": a limit is beyond a full turn");
                // Equal limits are refused as well, because the range would be empty.
                if (low >= high) throw UsageError(name + ": the low limit must be below the high limit");
                range.jointLimit[i][0] = low;
                range.jointLimit[i][1] = high;
            }
        }
        ctx.login();
        // Switched off, the limits stay as they were: only the switch changes.
        if (off) ctx.check(ctx.robot().robotServiceGetJointRangeOfMotion(range), "read joint ranges");
        // When switching off, enable is cleared on the limits just read. When switching on, the
        // whole struct with the new limits is written, enabled.
        range.enable = !off;
        ctx.check(ctx.robot().robotServiceSetJointRangeOfMotion(range), "set joint ranges");
        ctx.result(Json{{"joint_range_enabled", !off}}, {off ? "joint ranges disabled" : "joint ranges set"});
        return kExitOk;
    });
}

}  // namespace

void addParamsCommands(CLI::App& app, Registry& registry)
{
    CLI::App* params = app.add_subcommand("params", "controller parameters: tool dynamics, collision class, joint ranges");
    params->require_subcommand(1);

    CLI::App* get = params->add_subcommand("get", "read parameters (all, or the one named)");
    auto what = std::make_shared<std::string>();
    // IsMember restricts WHAT to these names. Left empty, it reads all three.
    get->add_option("WHAT", *what, "tool, collision or joint-range; default all")->check(CLI::IsMember(kParamNames));
    Registry::example(get, "  zarnctl params get\n  zarnctl params get collision --json");
    registry.on(get, [what](Context& ctx) { return runGet(ctx, *what); });

    CLI::App* set = params->add_subcommand("set", "write one parameter");
    // set needs exactly one of tool, collision or joint-range.
    set->require_subcommand(1);
    addSetTool(set, registry);
    addSetCollision(set, registry);
    addSetJointRange(set, registry);
}

}  // namespace zarnctl
