// io list/get/set, tool-io get/set/dir, tool-power.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>

#include "commands.h"
#include "format.h"
#include "ionames.h"
#include "numbers.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

// One point in the JSON shape shared by list, get and set, with the type given as both its code
// and its name.
Json pointJson(const std::string& name, int type, int address, double value)
{
    return Json{{"name", name},
                {"type", {{"code", type}, {"name", ioTypeName(type)}}},
                {"address", address},
                {"value", value}};
}

std::string valueText(int type, double value)
{
    // A negative digital value prints as "-", e.g. the -1 that runGet starts from; digital values
    // print with no decimals, analog ones with three.
    if (value < 0 && isDigitalType(type)) return "-";
    return isDigitalType(type) ? fixed(value, 0) : fixed(value, 3);
}

std::string pointLine(const std::string& name, int type, int address, double value)
{
    // Fixed-width columns that line up under the header runList starts with; snprintf cuts any
    // line past 127 characters.
    char line[128];
    std::snprintf(line, sizeof line, "%-10s %-17s %4d  %s", name.c_str(),
                  (std::string(ioTypeName(type)) + " (" + std::to_string(type) + ")").c_str(), address,
                  valueText(type, value).c_str());
    return line;
}

// "on"/"off"/"1"/"0" of a digital value.
bool parseSwitch(const std::string& text, const std::string& what)
{
    // Only these four exact texts are accepted; "ON" or "true" raise a UsageError naming the
    // point.
    if (text == "1" || text == "on") return true;
    if (text == "0" || text == "off") return false;
    throw UsageError(what + ": '" + text + "' must be 0, 1, on or off");
}

int toolPinAddress(const std::string& text)
{
    // A pin is taken by number or by name, e.g. "2" and "T_DI/O_02" both give 2; "4" is refused.
    for (int i = 0; i < 4; ++i)
        if (text == std::to_string(i) || text == "T_DI/O_0" + std::to_string(i)) return i;
    throw UsageError("tool pin '" + text + "' must be 0-3 or T_DI/O_00 ... T_DI/O_03");
}

void toolNameOrThrow(ServiceInterface& robot, const std::string& name, bool digitalOnly)
{
    // A known tool name passes at once; only an unknown one costs a catalogue read, to suggest
    // names. Both callers run this before login.
    if (isToolDigitalName(name) || (!digitalOnly && isToolAnalogName(name))) return;
    std::vector<IoPoint> tool;
    for (const auto& p : ioCatalogue(robot))
        if (p.type >= 8 && (!digitalOnly || isToolDigitalName(p.name))) tool.push_back(p);
    std::string list;
    // Up to three suggestions, joined with commas.
    for (const auto& n : closestNames(tool, name, 3)) list += (list.empty() ? "" : ", ") + n;
    throw UsageError("unknown tool IO name '" + name + "'; closest: " + list);
}

int runList(Context& ctx, const std::vector<std::string>& typeTexts)
{
    // Without TYPE arguments both board and tool points are listed.
    std::vector<int> types = parseIoTypes(typeTexts.empty() ? std::vector<std::string>{"board", "tool"} : typeTexts);
    // Types are parsed before login, so a bad TYPE fails as a usage error first.
    ctx.login();
    ServiceInterface& robot = ctx.robot();
    Json points = Json::array();
    std::vector<std::string> lines{"name       type              addr  value"};
    auto add = [&](const std::string& name, int type, int address, double value) {
        points.push_back(pointJson(name, type, address, value));
        lines.push_back(pointLine(name, type, address, value));
    };

    std::vector<zr::RobotIoType> board;
    // Board types 0-7 are all fetched in one call.
    for (int t : types)
        if (t <= 7) board.push_back(static_cast<zr::RobotIoType>(t));
    if (!board.empty()) {
        std::vector<zr::RobotIoDesc> descs;
        ctx.check(robot.robotServiceGetBoardIOStatus(board, descs), "read board IO");
        for (const auto& d : descs) add(d.ioName, d.ioType, d.ioAddr, d.ioValue);
    }
    auto wanted = [&types](int t) { return std::find(types.begin(), types.end(), t) != types.end(); };
    // One call returns every tool digital point; only those of the requested types are kept.
    if (wanted(8) || wanted(9)) {
        std::vector<zr::RobotIoDesc> descs;
        // The points gathered so far go with a failure, so board values are still reported if a
        // tool read fails.
        ctx.check(robot.robotServiceGetAllToolDigitalIOStatus(descs), "read tool digital IO", Json{{"points", points}});
        for (const auto& d : descs)
            if (wanted(d.ioType)) add(d.ioName, d.ioType, d.ioAddr, d.ioValue);
    }
    if (wanted(10)) {
        std::vector<zr::RobotIoDesc> descs;
        ctx.check(robot.robotServiceGetAllToolAIStatus(descs), "read tool analog inputs", Json{{"points", points}});
        for (const auto& d : descs) add(d.ioName, d.ioType, d.ioAddr, d.ioValue);
    }
    ctx.result(Json{{"points", points}}, lines);
    return kExitOk;
}

int runGet(Context& ctx, const std::string& name)
{
    // The name is resolved to type and address from the catalogue before login.
    const IoPoint point = findIoPoint(ctx.robot(), name);
    ctx.login();
    double value = -1;
    // Tool points (type 8 and above) are read by name alone, board points by type and name.
    if (point.type >= 8)
        ctx.check(ctx.robot().robotServiceGetToolIoStatus(name, value), "read " + name);
    else
        ctx.check(ctx.robot().robotServiceGetBoardIOStatus(static_cast<zr::RobotIoType>(point.type), name, value),
                  "read " + name);
    ctx.result(pointJson(name, point.type, point.address, value),
               {name + " = " + valueText(point.type, value) + "  (" + ioTypeName(point.type) + ", address " +
                std::to_string(point.address) + ")"});
    return kExitOk;
}

int runSet(Context& ctx, const std::string& name, const std::string& valueText)
{
    const IoPoint point = findIoPoint(ctx.robot(), name);
    // Inputs are refused before the value is even parsed.
    if (!isOutputType(point.type))
        throw UsageError(name + " is an input (" + std::string(ioTypeName(point.type)) + "); only outputs can be set");
    double value = 0;
    // Digital values become exactly 1.0 or 0.0; analog ones may be any number within the float
    // range.
    if (isDigitalType(point.type))
        value = parseSwitch(valueText, name + " is a digital output; value") ? 1.0 : 0.0;
    else
        value = parseNumberIn(valueText, name + " value", -FLT_MAX, FLT_MAX);
    ctx.login();
    ServiceInterface& robot = ctx.robot();
    if (point.type == zr::ToolDigitalOutput) {
        // The 0.5 threshold turns the parsed 1.0 or 0.0 into ON or OFF.
        ctx.check(robot.robotServiceSetToolDOStatus(name, value > 0.5 ? zr::IO_STATUS_ON : zr::IO_STATUS_OFF),
                  "set " + name);
    } else {
        // By address: the by-name form also prints a diagnostic of its own.
        ctx.check(robot.robotServiceSetBoardIOStatus(static_cast<zr::RobotIoType>(point.type), point.address, value),
                  "set " + name);
    }
    ctx.result(pointJson(name, point.type, point.address, value),
               {name + " set to " + zarnctl::fixed(value, isDigitalType(point.type) ? 0 : 3)});
    return kExitOk;
}

void addIo(CLI::App& app, Registry& registry)
{
    CLI::App* io = app.add_subcommand("io", "board and tool IO by name");
    // Exactly one of list, get or set must follow.
    io->require_subcommand(1);

    CLI::App* list = io->add_subcommand("list", "names, types, addresses and current values");
    // Held by shared_ptr so the option's storage outlives addIo and stays valid for the handler
    // that captures it.
    auto types = std::make_shared<std::vector<std::string>>();
    list->add_option("TYPE", *types,
                     "IO types: 0-10 or controller-di, controller-do, controller-ai, controller-ao, user-di, user-do,\n"
                     "user-ai, user-ao, tool-di, tool-do, tool-ai; board (0-7), tool (8-10); default all");
    Registry::example(list, "  zarnctl io list user-do\n  zarnctl io list 4 5 tool --json");
    registry.on(list, [types](Context& ctx) { return runList(ctx, *types); });

    CLI::App* get = io->add_subcommand("get", "read one board or tool point by name");
    auto getName = std::make_shared<std::string>();
    get->add_option("NAME", *getName, "catalogue name, e.g. U_DI_00, VI1, T_AI_00 (case-sensitive)")->required();
    Registry::example(get, "  zarnctl io get U_DO_03");
    registry.on(get, [getName](Context& ctx) { return runGet(ctx, *getName); });

    CLI::App* set = io->add_subcommand("set", "write one output by name (the board type is found from the name)");
    auto setName = std::make_shared<std::string>();
    auto setValue = std::make_shared<std::string>();
    set->add_option("NAME", *setName, "output name, e.g. U_DO_03, VO0, T_DI/O_01")->required();
    set->add_option("VALUE", *setValue, "digital: 0, 1, on, off; analog: a number")->required();
    Registry::example(set, "  zarnctl io set U_DO_03 1\n  zarnctl io set VO0 2.5");
    registry.on(set, [setName, setValue](Context& ctx) { return runSet(ctx, *setName, *setValue); });
}

void addToolIo(CLI::App& app, Registry& registry)
{
    CLI::App* tool = app.add_subcommand("tool-io", "the tool flange's digital pins and analog inputs");
    tool->require_subcommand(1);

    CLI::App* get = tool->add_subcommand("get", "read a tool pin or analog input");
    auto getName = std::make_shared<std::string>();
    get->add_option("NAME", *getName, "T_DI/O_00 ... T_DI/O_03, T_AI_00, T_AI_01")->required();
    Registry::example(get, "  zarnctl tool-io get T_AI_00");
    registry.on(get, [getName](Context& ctx) {
        // The name is checked as a tool name first, then read like any other point.
        toolNameOrThrow(ctx.robot(), *getName, false);
        return runGet(ctx, *getName);
    });

    CLI::App* set = tool->add_subcommand("set", "switch a tool pin configured as output");
    auto setName = std::make_shared<std::string>();
    auto setState = std::make_shared<std::string>();
    set->add_option("NAME", *setName, "T_DI/O_00 ... T_DI/O_03")->required();
    // CLI11 limits STATE to on or off at parse time, unlike io set, which also takes 0 and 1.
    set->add_option("STATE", *setState, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
    Registry::example(set, "  zarnctl tool-io set T_DI/O_01 on");
    registry.on(set, [setName, setState](Context& ctx) {
        toolNameOrThrow(ctx.robot(), *setName, true);
        const bool on = *setState == "on";
        ctx.login();
        ctx.check(ctx.robot().robotServiceSetToolDOStatus(*setName, on ? zr::IO_STATUS_ON : zr::IO_STATUS_OFF),
                  "set " + *setName);
        ctx.result(Json{{"name", *setName}, {"value", on ? 1 : 0}}, {*setName + " " + *setState});
        return kExitOk;
    });

    CLI::App* dir = tool->add_subcommand("dir", "make a tool pin an input or an output (waits until it holds)");
    auto addr = std::make_shared<std::string>();
    auto direction = std::make_shared<std::string>();
    dir->add_option("ADDR", *addr, "pin 0-3 (or its name T_DI/O_0n)")->required();
    dir->add_option("DIRECTION", *direction, "in or out")->required()->check(CLI::IsMember({"in", "out"}));
    Registry::example(dir, "  zarnctl tool-io dir 1 out");
    registry.on(dir, [addr, direction](Context& ctx) {
        // Pin and direction are checked before login, so bad input fails without touching the
        // controller.
        const int pin = toolPinAddress(*addr);
        const bool out = *direction == "out";
        ctx.login();
        // The pin number 0-3 is cast directly to the library's pin address.
        ctx.check(ctx.robot().robotServiceSetToolDigitalIOType(static_cast<zr::ToolDigitalIOAddr>(pin),
                                                                out ? zr::TOOL_IO_OUT : zr::TOOL_IO_IN),
                  "set direction of tool pin " + std::to_string(pin));
        ctx.result(Json{{"address", pin}, {"direction", *direction}},
                   {"tool pin " + std::to_string(pin) + " is now an " + (out ? "output" : "input")});
        return kExitOk;
    });
}

void addToolPower(CLI::App& app, Registry& registry)
{
    CLI::App* cmd = app.add_subcommand("tool-power", "set the tool supply code (waits until it holds), or read it");
    auto code = std::make_shared<std::string>();
    cmd->add_option("CODE", *code, "0, 1 or 2 (0V, 12V, 24V); without it, read the code and the voltage");
    Registry::example(cmd, "  zarnctl tool-power 2\n  zarnctl tool-power");
    registry.on(cmd, [code](Context& ctx) {
        // Indexed by supply code, so a code may be given as its digit or its name, e.g. "12V"
        // gives 1.
        static const char* names[3] = {"0V", "12V", "24V"};
        int wanted = -1;
        if (!code->empty()) {
            for (int i = 0; i < 3; ++i)
                if (*code == std::to_string(i) || *code == names[i]) wanted = i;
            // An empty CODE skips the parse and leaves wanted at -1, which selects the read below.
            if (wanted < 0) throw UsageError("tool supply code '" + *code + "' must be 0, 1, 2 (or 0V, 12V, 24V)");
        }
        ctx.login();
        ServiceInterface& robot = ctx.robot();
        if (wanted >= 0) {
            // The checked code 0-2 is cast directly to the library's supply type.
            ctx.check(robot.robotServiceSetToolPowerVoltageType(static_cast<zr::ToolPowerType>(wanted)),
                      "set tool supply");
            ctx.result(Json{{"supply_code", wanted}, {"name", names[wanted]}}, {std::string("tool supply set to ") + names[wanted]});
            return kExitOk;
        }
        zr::ToolPowerType type = zr::OUT_0V;
        double voltage = 0;
        ctx.check(robot.robotServiceGetToolPowerVoltageType(type), "read tool supply code");
        ctx.check(robot.robotServiceGetToolPowerVoltageStatus(voltage), "read tool supply voltage");
        const int t = static_cast<int>(type);
        // A code outside 0-2 is shown as "code N" instead of indexing past the names table.
        const std::string name = t >= 0 && t < 3 ? names[t] : "code " + std::to_string(t);
        ctx.result(Json{{"supply_code", t}, {"name", name}, {"voltage_v", voltage}},
                   {"tool supply " + name + " (code " + std::to_string(t) + "), " + fixed(voltage, 1) + " V"});
        return kExitOk;
    });
}

}  // namespace

void addIoCommands(CLI::App& app, Registry& registry)
{
    // Registers the io, tool-io and tool-power command groups on the app.
    addIo(app, registry);
    addToolIo(app, registry);
    addToolPower(app, registry);
}

}  // namespace zarnctl
