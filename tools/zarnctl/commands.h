// The command families of zarnctl. Each family file adds its subcommands to
// the parser and tells the registry what to run when one is chosen; the
// action runs after the whole command line has been parsed.
#ifndef ZARNCTL_COMMANDS_H
#define ZARNCTL_COMMANDS_H

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "context.h"

namespace zarnctl {

// An action returns the exit status (0, or 130 after an interrupted move);
// failures are thrown as UsageError or Failure.
using Action = std::function<int(Context&)>;

class Registry {
public:
    // Runs `action` when `command` is the one chosen on the command line.
    void on(CLI::App* command, Action action);
    // "Example:" footer of a command's --help.
    static void example(CLI::App* command, const std::string& lines);

    const Action& chosen() const { return chosen_; }
    const std::string& chosenName() const { return chosenName_; }

private:
    Action chosen_;
    std::string chosenName_;
};

// A subcommand of `parent` that logs in, makes one call of the robot and
// reports `done` (an empty JSON result): the move controls, track stop and clear.
void addOneCallCommand(CLI::App* parent, Registry& registry, const std::string& name, const std::string& description,
                       const std::function<int(ServiceInterface&)>& call, const std::string& done);

// "move joint" for the subcommand `joint` of `move`.
std::string commandPath(const CLI::App* command);

// After a failed parse: "unknown command 'params bogus'; closest: params get,
// params set" when the word where a command belongs names none; empty otherwise.
std::string unknownCommand(const CLI::App& app);

void addStateCommands(CLI::App& app, Registry& registry);       // status, startup, shutdown, power, brake, handshake
void addIoCommands(CLI::App& app, Registry& registry);          // io, tool-io, tool-power
void addMoveCommands(CLI::App& app, Registry& registry);        // move, pause, continue, stop, fast-stop
void addKinematicsCommands(CLI::App& app, Registry& registry);  // fk, ik
void addStreamCommands(CLI::App& app, Registry& registry);      // events, watch
void addParamsCommands(CLI::App& app, Registry& registry);      // params
void addTrackCommands(CLI::App& app, Registry& registry);       // track run, upload, start, stop, clear
void addProgramCommands(CLI::App& app, Registry& registry);     // program run
void addRecordCommands(CLI::App& app, Registry& registry);      // record

}  // namespace zarnctl

#endif  // ZARNCTL_COMMANDS_H
