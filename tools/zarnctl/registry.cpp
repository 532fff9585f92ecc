/*
 * Records which subcommand CLI11 selected: on() attaches a callback that CLI11 runs after a
 * successful parse, storing the action and its command path for main. addOneCallCommand builds a
 * whole command from a single library call, with login, result check and a fixed done line.
 * commandPath and unknownCommand build command names and suggestions for messages.
 */
#include "commands.h"

#include "suggest.h"

namespace zarnctl {

void Registry::on(CLI::App* command, Action action)
{
    // Captures this, so the Registry must outlive the parse.
    command->callback([this, command, action] {
        chosen_ = action;
        chosenName_ = commandPath(command);
    });
}

void Registry::example(CLI::App* command, const std::string& lines) { command->footer("Example:\n" + lines); }

void addOneCallCommand(CLI::App* parent, Registry& registry, const std::string& name, const std::string& description,
                       const std::function<int(ServiceInterface&)>& call, const std::string& done)
{
    CLI::App* cmd = parent->add_subcommand(name, description);
    const std::string path = commandPath(cmd);
    Registry::example(cmd, "  zarnctl " + path);
    // call, done and path are copied into the action, because it runs after this function has
    // returned.
    registry.on(cmd, [call, done, path](Context& ctx) {
        ctx.login();
        ctx.check(call(ctx.robot()), path);
        ctx.result(Json::object(), {done});
        return kExitOk;
    });
}

std::string commandPath(const CLI::App* command)
{
    std::string path;
    // Walks up to the root and leaves the root's own name out: a command "set" under "io" yields
    // "io set".
    for (const CLI::App* c = command; c != nullptr && c->get_parent() != nullptr; c = c->get_parent())
        path = c->get_name() + (path.empty() ? "" : " " + path);
    // From the top: follow the chosen subcommands (after a parse error).
    if (command != nullptr && command->get_parent() == nullptr) {
        // When given the root, follows the first parsed subcommand at each level instead.
        for (const CLI::App* c = command;;) {
            const auto chosen = c->get_subcommands();
            if (chosen.empty()) break;
            c = chosen.front();
            path += (path.empty() ? "" : " ") + c->get_name();
        }
    }
    return path;
}

std::string unknownCommand(const CLI::App& app)
{
    const CLI::App* chosen = &app;
    while (!chosen->get_subcommands().empty()) chosen = chosen->get_subcommands().front();
    // Collects all subcommands defined under the deepest chosen command, parsed or not; a command
    // without any subcommands cannot have an unknown one.
    const auto subcommands = chosen->get_subcommands([](const CLI::App*) { return true; });
    if (subcommands.empty()) return "";
    // The words left over after the parse, in order; the first that is no option stood where a command belongs.
    std::string word;
    for (const std::string& arg : app.remaining(true)) {
        if (arg.empty() || arg[0] != '-') {
            word = arg;
            break;
        }
    }
    if (word.empty()) return "";
    // Suggestions carry the parent path, so a word typed under io is compared against names of the
    // form "io NAME".
    const std::string prefix = chosen == &app ? "" : commandPath(chosen) + " ";
    std::vector<std::string> names;
    for (const CLI::App* sub : subcommands) names.push_back(prefix + sub->get_name());
    return "unknown command '" + prefix + word + "'; closest: " + joinWords(closestWords(names, prefix + word, 3));
}

}  // namespace zarnctl
