// What a person at the terminal is told: the closest commands after a typo,
// every command in the documentation, and a paused move's progress line.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "zarnctl_harness.h"

using namespace ctltest;

namespace {

TEST(ZarnctlUsage, AnUnknownCommandIsNamedWithTheClosestOnes)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string closest;
    };
    const std::vector<Case> cases = {
        {{"bogus"}, "unknown command 'bogus'", "closest: "},
        {{"stauts"}, "unknown command 'stauts'", "closest: status"},
        {{"--port", "1", "shutdwon", "--json"}, "unknown command 'shutdwon'", "closest: shutdown"},
        {{"params", "gte", "tool"}, "unknown command 'params gte'", "closest: params get, params set"},
        {{"move", "jiont", "0", "-0.2", "1", "0", "1", "0"}, "unknown command 'move jiont'", "closest: move joint"},
    };
    for (const Case& c : cases) {
        const Result r = zarnctl(c.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message + "; " + c.closest), std::string::npos) << r.err;
    }
    // The same text in the JSON error, and nothing was contacted (port 1 would refuse with status 3).
    const Result json = zarnctl({"--port", "1", "--json", "stauts"});
    EXPECT_EQ(json.status, 2);
    EXPECT_NE(json.json()["error"].get<std::string>().find("unknown command 'stauts'"), std::string::npos) << json.out;
    // A missing command is still said to be missing.
    EXPECT_NE(zarnctl({}).err.find("A subcommand is required"), std::string::npos);
}

// The subcommand names of a --help text.
std::vector<std::string> subcommandsIn(const std::string& help)
{
    std::vector<std::string> names;
    std::istringstream lines(help);
    std::string line;
    bool inList = false;
    while (std::getline(lines, line)) {
        if (line.rfind("Subcommands:", 0) == 0 || line.rfind("SUBCOMMANDS:", 0) == 0) {
            inList = true;
        } else if (inList && line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' ') {  // not a wrapped description
            std::istringstream words(line);
            std::string name;
            words >> name;
            names.push_back(name);
        } else if (inList && line.empty()) {
            inList = false;
        }
    }
    return names;
}

// Every command path down to the leaves: "status", "params set joint-range", ...
void collectCommands(const std::vector<std::string>& path, std::vector<std::string>& leaves)
{
    std::vector<std::string> args = path;
    args.push_back("--help");
    const std::vector<std::string> subcommands = subcommandsIn(zarnctl(args).out);
    if (subcommands.empty() && !path.empty()) {
        std::string joined;
        for (const auto& word : path) joined += (joined.empty() ? "" : " ") + word;
        leaves.push_back(joined);
    }
    for (const auto& sub : subcommands) {
        std::vector<std::string> deeper = path;
        deeper.push_back(sub);
        collectCommands(deeper, leaves);
    }
}

TEST(ZarnctlUsage, EveryCommandHasItsRowInTheDocumentation)
{
    std::ifstream file(std::string(ZARN_SOURCE_DIR) + "/docs/zarnctl.md");
    std::stringstream docs;
    docs << file.rdbuf();
    ASSERT_FALSE(docs.str().empty());
    std::vector<std::string> commands;
    collectCommands({}, commands);
    ASSERT_GT(commands.size(), 20u) << "the --help texts were not read";
    const std::set<std::string> sample(commands.begin(), commands.end());
    EXPECT_EQ(sample.count("params set joint-range"), 1u);
    for (const auto& command : commands) {
        // "| `params get [...]` |" or "`pause`, `continue`": the command opens a code span.
        const bool documented = docs.str().find("`" + command + " ") != std::string::npos ||
                                docs.str().find("`" + command + "`") != std::string::npos;
        EXPECT_TRUE(documented) << "docs/zarnctl.md does not list `" << command << "`";
    }
    EXPECT_NE(docs.str().find("`params get [tool\\|collision\\|joint-range]`"), std::string::npos);
}

const std::vector<std::string> kFar{"1.5", "-0.2", "1.3", "-0.1", "1.5", "1.5"};

TEST(ZarnctlUsage, APausedMoveSaysSoOnItsProgressLine)
{
    Simulator sim;
    ASSERT_TRUE(sim.ready());
    ASSERT_EQ(zarnctl(sim.at({"startup"})).status, 0);
    std::vector<std::string> args = sim.at({"move", "joint"});
    args.insert(args.end(), kFar.begin(), kFar.end());
    args.insert(args.end(), {"--speed", "0.4"});
    TerminalChild move(args);
    // Once the bar fills its first cell the controller runs the move.
    ASSERT_TRUE(move.waitForOut("[#", Millis(20000))) << move.out();
    EXPECT_EQ(move.out().find("paused"), std::string::npos);

    ASSERT_EQ(zarnctl(sim.at({"pause"})).status, 0);
    EXPECT_TRUE(move.waitForOut("%  paused\033[K", Millis(10000))) << move.out();
    ASSERT_EQ(zarnctl(sim.at({"continue"})).status, 0);
    ASSERT_EQ(move.wait(Millis(60000)), 0) << move.out();

    // The last line drawn before the arrival no longer says paused.
    const std::string& out = move.out();
    const std::size_t lastLine = out.rfind("%\033[K");
    ASSERT_NE(lastLine, std::string::npos);
    const std::size_t lineStart = out.rfind('\r', lastLine);
    EXPECT_EQ(out.substr(lineStart, lastLine - lineStart).find("paused"), std::string::npos) << out;
    EXPECT_NE(out.find("move joint: arrived", lastLine), std::string::npos) << out;
}

}  // namespace
