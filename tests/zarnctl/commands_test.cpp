// zarnctl's one-shot commands against the simulator: results, JSON output,
// exit statuses and the checks made before anything is sent.
#include <gtest/gtest.h>

#include "zarnctl_harness.h"

using namespace ctltest;

namespace {

// A fresh simulator is started for every test through this member, and SetUp stops the test at
// once if it never became ready, so no test talks to a half-started controller.
class ZarnctlCommands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.ready()) << "simulator did not start"; }

    Result run(const std::vector<std::string>& args) { return zarnctl(sim.at(args)); }
    // Connections the simulator has accepted so far.
    int connections() const
    {
        // Each connection the simulator accepts leaves one ": accepted from " entry in its log, so
        // the count of that text is the count of connections.
        const std::string log = sim.log();
        int n = 0;
        // The search restarts one past the last hit, which counts each entry once; a log with no
        // entry gives 0.
        for (std::size_t at = log.find(": accepted from "); at != std::string::npos; at = log.find(": accepted from ", at + 1))
            ++n;
        return n;
    }

    Simulator sim;
};

TEST_F(ZarnctlCommands, StatusJsonCarriesTheJointAnglesAndThePose)
{
    const Result r = run({"status", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = r.json();
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["command"], "status");
    EXPECT_EQ(j["ok"], true);
    EXPECT_EQ(j["connection"]["connected"], true);
    EXPECT_EQ(j["robot_state"]["name"], "stopped");
    // The simulator's rest pose; the degree values must be the same angles times 180/π, e.g. 1.571
    // rad is about 90.01°.
    const std::vector<double> expected{0, -0.127, 1.288, -0.153, 1.571, 0};  // the simulator's rest pose
    ASSERT_EQ(j["joints"]["rad"].size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(j["joints"]["rad"][i].get<double>(), expected[i], 1e-9);
        EXPECT_NEAR(j["joints"]["deg"][i].get<double>(), expected[i] * 180 / M_PI, 1e-6);
    }
    // Only the flange height is checked, to within a millimetre.
    EXPECT_NEAR(j["flange"]["position_m"][2].get<double>(), 0.4678, 1e-3);
    EXPECT_EQ(j["diagnosis"]["power"], false);
    // Exactly one JSON object: nothing the library prints leaks into it.
    EXPECT_EQ(r.jsonLines().size(), 1u) << r.out;
}

TEST_F(ZarnctlCommands, HumanStatusShowsUnits)
{
    const Result r = run({"status"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("rad"), std::string::npos);
    EXPECT_NE(r.out.find("deg"), std::string::npos);
    // The blanks around "m" match the metre unit, not a letter inside a word.
    EXPECT_NE(r.out.find(" m "), std::string::npos);
    EXPECT_NE(r.out.find("robot state  stopped"), std::string::npos) << r.out;
}

TEST_F(ZarnctlCommands, OutputSetByNameReadsBack)
{
    // Set and read back by catalogue name; the JSON also reports the point's type name and the
    // address 35 expected for this output.
    Result r = run({"io", "set", "U_DO_03", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"io", "get", "U_DO_03", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = r.json();
    EXPECT_EQ(j["value"].get<double>(), 1.0);
    EXPECT_EQ(j["type"]["name"], "user-do");
    EXPECT_EQ(j["address"], 35);
    EXPECT_EQ(r.jsonLines().size(), 1u) << r.out;

    // "off" is taken as a digital 0, and the plain output shows "NAME = value".
    r = run({"io", "set", "U_DO_03", "off"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"io", "get", "U_DO_03"});
    EXPECT_NE(r.out.find("U_DO_03 = 0"), std::string::npos) << r.out;

    // An analog output by name, and a list that shows both.
    ASSERT_EQ(run({"io", "set", "VO1", "2.5"}).status, 0);
    r = run({"io", "list", "user-ao", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The flag fails the test if VO1 is missing from the list, since the loop alone would then
    // check nothing.
    bool seen = false;
    const Json list = r.json();
    for (const auto& p : list["points"])
        if (p["name"] == "VO1") {
            seen = true;
            EXPECT_NEAR(p["value"].get<double>(), 2.5, 1e-6);
        }
    EXPECT_TRUE(seen) << r.out;
}

TEST_F(ZarnctlCommands, ToolIoAndSupply)
{
    // Pin 1 is turned into an output before it is set.
    ASSERT_EQ(run({"tool-io", "dir", "1", "out"}).status, 0);
    ASSERT_EQ(run({"tool-io", "set", "T_DI/O_01", "on"}).status, 0);
    Result r = run({"tool-io", "get", "T_DI/O_01", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["value"].get<double>(), 1.0);
    // The supply is set by its label and read back as a numeric code.
    ASSERT_EQ(run({"tool-power", "24V"}).status, 0);
    r = run({"tool-power", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["supply_code"], 2);
}

TEST_F(ZarnctlCommands, StartupShutdownAndParameters)
{
    Result r = run({"startup", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["result"]["name"], "working");
    ASSERT_EQ(run({"params", "set", "collision", "8"}).status, 0);
    // The four numbers are the centre of mass x, y, z in metres, then the payload in kg, as the
    // checks below read them back.
    ASSERT_EQ(run({"params", "set", "tool", "0", "0", "0.1", "2.5"}).status, 0);
    r = run({"params", "get", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["collision_class"], 8);
    EXPECT_NEAR(r.json()["tool"]["payload_kg"].get<double>(), 2.5, 1e-6);
    EXPECT_NEAR(r.json()["tool"]["centre_of_mass_m"][2].get<double>(), 0.1, 1e-6);
    ASSERT_EQ(run({"handshake"}).status, 0);
    // After shutdown the status must report the brakes engaged.
    ASSERT_EQ(run({"shutdown"}).status, 0);
    r = run({"status", "--json"});
    EXPECT_EQ(r.json()["diagnosis"]["brakes_engaged"], true);
}

// Each exit status where it is documented.
struct StatusCase {
    // Label printed when a case fails, the arguments, and the exit status expected.
    const char* name;
    std::vector<std::string> args;
    int status;
};

TEST_F(ZarnctlCommands, ExitStatuses)
{
    // A port with nothing listening, for the unreachable cases.
    const std::string closed = std::to_string(closedPort());
    const std::vector<StatusCase> cases = {
        {"success", {"io", "get", "U_DI_00"}, 0},
        {"controller refuses: brakes of an unpowered arm", {"brake", "release"}, 1},
        {"unknown command", {"jump"}, 2},
        {"unreachable controller", {"--port", closed, "status"}, 3},
        {"unreachable controller, json", {"--port", closed, "--json", "io", "get", "U_DI_00"}, 3},
    };
    for (const auto& c : cases) {
        // The last --port given wins, so the closed port replaces the simulator's.
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
    }
    // A failure names the library's code and text on standard error, and in the JSON.
    const Result refused = run({"--json", "brake", "release"});
    // Releasing the brakes of an unpowered arm fails with code 10023; the code shows on standard
    // error and in the JSON with ok false and a non-empty error text.
    EXPECT_NE(refused.err.find("10023"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.json()["ok"], false);
    EXPECT_EQ(refused.json()["code"], 10023);
    EXPECT_FALSE(refused.json()["error"].get<std::string>().empty());
    const Result unreachable = run({"--port", closed, "--json", "status"});
    // An unreachable controller reports code 10003 in the JSON.
    EXPECT_EQ(unreachable.json()["code"], 10003);
    // The controller's own reason follows the library's text.
    EXPECT_NE(refused.err.find("10023 There is an error message in the response. Controller: arm is not powered"),
              std::string::npos)
        << refused.err;
    // The controller's reason also has its own JSON field, apart from the library's text.
    EXPECT_EQ(refused.json()["controller_message"], "arm is not powered");
}

TEST_F(ZarnctlCommands, HostNamesReachTheController)
{
    const Result r = run({"--host", "localhost", "--json", "status"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The name is echoed as given, not replaced by the address it resolves to.
    EXPECT_EQ(r.json()["connection"]["host"], "localhost");
}

TEST_F(ZarnctlCommands, BadInputIsRefusedBeforeAnythingIsSent)
{
    // Every case must end with status 2 and a "zarnctl: error: " line, without opening any
    // connection.
    const std::vector<StatusCase> cases = {
        {"five joints", {"fk", "0", "0", "0", "0", "0"}, 2},
        {"seven joints", {"fk", "0", "0", "0", "0", "0", "0", "0"}, 2},
        {"not a number", {"fk", "0", "0", "zero", "0", "0", "0"}, 2},
        {"NaN", {"fk", "0", "0", "0", "nan", "0", "0"}, 2},
        {"infinity", {"fk", "0", "0", "0", "inf", "0", "0"}, 2},
        {"beyond a full turn", {"fk", "0", "0", "0", "0", "7", "0"}, 2},
        {"unknown IO name", {"io", "get", "U_DO_3"}, 2},
        {"names are case-sensitive", {"io", "set", "u_do_03", "1"}, 2},
        {"unknown IO type", {"io", "list", "user-xx"}, 2},
        {"input cannot be set", {"io", "set", "U_DI_00", "1"}, 2},
        {"digital value out of range", {"io", "set", "U_DO_03", "2"}, 2},
        {"analog value not a number", {"io", "set", "VO0", "high"}, 2},
        {"tool supply code", {"tool-power", "5"}, 2},
        {"tool pin", {"tool-io", "dir", "4", "out"}, 2},
        {"collision class", {"params", "set", "collision", "11"}, 2},
        {"negative payload", {"params", "set", "tool", "0", "0", "0", "-1"}, 2},
        {"position in millimetres", {"ik", "500", "0", "300", "0", "0", "0"}, 2},
        {"watch rate", {"watch", "--hz", "0"}, 2},
        {"duration", {"events", "--duration", "-1"}, 2},
        {"port", {"--port", "70000", "status"}, 2},
        {"port zero", {"--port", "0", "status"}, 2},
        {"address that cannot be one", {"--host", "999.1.1.1", "status"}, 2},
        {"host with a blank", {"--host", "not an address", "status"}, 2},
        {"liveness bound", {"--liveness", "-1", "status"}, 2},
        {"power state", {"power", "maybe"}, 2},
    };
    // Connections counted before and after the whole batch must be equal, proving no refused case
    // reached the simulator.
    const int before = connections();
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("zarnctl: error: "), std::string::npos) << c.name << ": " << r.err;
    }
    EXPECT_EQ(connections(), before) << "a refused command reached the controller";

    // The message helps: the closest catalogue names, and a JSON object for scripts.
    const Result unknown = run({"--json", "io", "get", "U_DO_3"});
    // The misspelt U_DO_3 gets U_DO_03 suggested, and the JSON marks it as a usage error.
    EXPECT_NE(unknown.err.find("U_DO_03"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.json()["ok"], false);
    EXPECT_EQ(unknown.json()["usage"], true);
    const Result count = run({"fk", "0", "0", "0", "0", "0"});
    EXPECT_NE(count.err.find("expected 6"), std::string::npos) << count.err;
}

TEST_F(ZarnctlCommands, EnvironmentStandsInForTheOptions)
{
    // No options at all: port and host come only from the environment, and the port reported is
    // the simulator's.
    const Result r = zarnctl({"status", "--json"}, {"ZARN_PORT=" + std::to_string(sim.port()), "ZARN_HOST=127.0.0.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json()["connection"]["port"], sim.port());
    // The option wins over the environment.
    const Result option = zarnctl(sim.at({"status"}), {"ZARN_PORT=" + std::to_string(closedPort())});
    // Status 0 shows the closed port in ZARN_PORT was ignored in favour of the option.
    EXPECT_EQ(option.status, 0) << option.err;
}

// No simulator is needed: --help is appended to each command and must print an example and a usage
// line naming the command.
TEST(ZarnctlHelp, EveryCommandHasHelpWithAnExample)
{
    const std::vector<std::vector<std::string>> commands = {
        {"status"},          {"startup"},       {"shutdown"},       {"power"},          {"brake", "release"},
        {"handshake"},       {"io", "list"},    {"io", "get"},      {"io", "set"},      {"tool-io", "get"},
        {"tool-io", "set"},  {"tool-io", "dir"}, {"tool-power"},    {"fk"},             {"ik"},
        {"events"},          {"watch"},         {"params", "get"},  {"params", "set", "tool"},
        {"params", "set", "collision"},        {"params", "set", "joint-range"},
        {"move", "joint"},   {"move", "line"},  {"move", "rel"},    {"pause"},          {"continue"},
        {"stop"},            {"fast-stop"},     {"track", "run"},   {"track", "upload"}, {"track", "start"},
        {"track", "stop"},   {"track", "clear"},
    };
    // The arguments are copied, so appending --help leaves the list unchanged.
    for (auto args : commands) {
        args.push_back("--help");
        const Result r = zarnctl(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_NE(r.out.find("Example:"), std::string::npos) << args[0] << "\n" << r.out;
        // Only the first word is checked in the usage text, which covers the subcommands too.
        EXPECT_NE(r.out.find("zarnctl " + args[0]), std::string::npos) << args[0];
    }
    const Result top = zarnctl({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("Exit status"), std::string::npos);
}

}  // namespace
