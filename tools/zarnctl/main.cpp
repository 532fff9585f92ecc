// zarnctl: commission, debug and script a robot cell from a terminal.
#include <csignal>
#include <cstdio>

#include "commands.h"

using namespace zarnctl;

namespace {

// A usage error rather than an unreachable controller: text that can be
// neither a dotted IPv4 address nor a host name ("999.1.1.1").
std::string checkHost(std::string& host)
{
    // CLI11 treats an empty string from a validator as acceptance and any other text as the error
    // message to show.
    return plausibleHost(host) ? std::string() : "not an IPv4 address or host name: " + host;
}

void addGlobalOptions(CLI::App& app, GlobalOptions& options)
{
    // Each connection option may also come from its environment variable when it is absent from
    // the command line; capture_default_str puts the built-in value into --help.
    app.add_option("--host", options.host, "controller address (IPv4) or host name")
        ->envname("ZARN_HOST")
        ->check(CLI::Validator(checkHost, "HOST"))
        ->capture_default_str();
    app.add_option("--port", options.port, "controller port")
        ->envname("ZARN_PORT")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    app.add_option("--user", options.user, "login user name")->envname("ZARN_USER")->capture_default_str();
    app.add_option("--password", options.password, "login password")->envname("ZARN_PASSWORD")->capture_default_str();
    // Bounded to 0-3600 seconds inclusive; 0 is the documented way to wait without limit.
    app.add_option("--liveness", options.livenessSeconds,
                   "end a blocking wait (move, track, start-up, shutdown, handshake) with status 3 when the "
                   "controller answers nothing for this many seconds; 0 waits without bound")
        ->check(CLI::Range(0.0, 3600.0))
        ->capture_default_str();
    app.add_flag("--json", options.json, "one JSON object per result (one per line for streams)");
    app.add_flag("-v,--verbose", options.verbose, "show the library's log lines on standard error");
    // The last one given wins, so that a wrapper's settings can be overridden.
    for (const char* name : {"--host", "--port", "--user", "--password"})
        app.get_option(name)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

const char* kFooter =
    "Exit status: 0 success; 1 the operation failed (the library's code and text on\n"
    "standard error, and in the JSON); 2 usage error, nothing sent; 3 the controller\n"
    "cannot be reached, stopped answering, or the connection was lost; 130 a blocking\n"
    "move was ended with Ctrl-C after a slow stop.\n"
    "Run 'zarnctl COMMAND --help' for a command's arguments and an example.";

}  // namespace

int main(int argc, char** argv)
{
    Interrupts::blockSignals();
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe ends a stream through a failed write

    GlobalOptions options;
    Output out;
    CLI::App app{"zarnctl - command-line tool for the zarn robot-arm controller", "zarnctl"};
    // Exactly one top-level command is required; a missing command ends as a ParseError below.
    app.require_subcommand(1);
    app.fallthrough();  // global options may also follow the command
    app.footer(kFooter);
    addGlobalOptions(app, options);

    Registry registry;
    // Each add function creates its subcommands and registers their actions with registry, which
    // records the one CLI11 selects during parse.
    addStateCommands(app, registry);
    addIoCommands(app, registry);
    addMoveCommands(app, registry);
    addKinematicsCommands(app, registry);
    addStreamCommands(app, registry);
    addParamsCommands(app, registry);
    addTrackCommands(app, registry);
    addProgramCommands(app, registry);
    addRecordCommands(app, registry);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // options.json holds whatever was parsed before the error, so --json placed before the
        // faulty word still yields a JSON usage object.
        out.setJson(options.json);
        // An unknown subcommand gets a message with the nearest command names in place of CLI11's
        // own text.
        const std::string unknown = unknownCommand(app);
        out.usage(commandPath(&app), unknown.empty() ? e.what() : unknown);
        return kExitUsage;
    }

    // Terminal detection waits until parsing succeeds; help and parse errors never need it.
    out.setJson(options.json);
    out.detectTerminal();
    Interrupts interrupts;
    // Read before the try so that both handlers can name the command in their messages.
    const std::string command = registry.chosenName();
    try {
        // Registry fills this only from a subcommand's callback, so it stays empty when no command
        // callback ran.
        if (!registry.chosen()) throw UsageError("no command given");
        // The Context is built inside the try, so a UsageError or Failure thrown while building it
        // is reported like one from the command itself.
        Context context(options, out, interrupts, command);
        // The command's own return value becomes the process exit status.
        return registry.chosen()(context);
    } catch (const UsageError& e) {
        out.usage(command, e.what());
        return kExitUsage;
    } catch (const Failure& f) {
        out.failure(command, f);
        return f.exitStatus;
    }
}
