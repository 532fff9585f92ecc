// program run: a teach program (the JSON file zarn-view saves) without a
// browser, with a line per step and Ctrl-C stopping the arm.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "commands.h"
#include "program.h"
#include "program_runner.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;
namespace zp = zarnprogram;

namespace {

// The upper bound for --loop. Its lower bound, 0, means "repeat until Ctrl-C".
constexpr int kLoopsMax = 1000000;

// loops is the number of passes, where 0 means unbounded. step waits for Enter before each step.
struct ProgramOptions {
    std::string file;
    int loops = 1;
    bool step = false;
};

// The file read and checked whole, before anything moves.
zp::Program loadChecked(Context& ctx, const std::string& file)
{
    // The whole file is parsed and checked before any motion. Parse errors become usage errors.
    zp::Program program;
    try {
        program = zp::loadProgramFile(file);
    } catch (const zp::ProgramError& e) {
        throw UsageError(e.what());
    }
    // An empty program is refused before any login.
    if (program.steps.empty()) throw UsageError(file + ": the program has no steps");
    // The login is needed here only to read the controller's joint ranges for the check.
    ctx.login();
    zp::JointRanges ranges;
    ctx.check(zp::readJointRanges(ctx.robot(), ranges), "read the controller's joint ranges");
    try {
        zp::checkJointRanges(program, ranges);
    } catch (const zp::ProgramError& e) {
        throw UsageError(file + ": " + e.what());
    }
    return program;
}

// Waits for a line on standard input; false at its end or on Ctrl-C.
bool awaitEnter(const std::atomic<int>& interrupts, const std::string& prompt, Output& out)
{
    out.note(prompt);
    for (;;) {
        // Checked before each poll, so a Ctrl-C ends the wait within about the 100 ms poll
        // timeout.
        if (interrupts.load() > 0) return false;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        // Both a timeout and a poll error go round the loop again.
        if (ready <= 0) continue;
        char c = 0;
        ssize_t n;
        // Reads one byte at a time up to the newline. The rest of the typed line is discarded.
        while ((n = ::read(STDIN_FILENO, &c, 1)) == 1 && c != '\n') {
        }
        // n == 1 means the newline was found. End of input (0) or a read error (−1) gives false.
        return n == 1;
    }
}

std::string stepLine(const zp::Program& program, const zp::RunStatus& s)
{
    // s.step counts from 0 but is printed from 1: the third step of five reads "step 3/5". A pass
    // number is added only after the first pass.
    const zp::Step& step = program.steps[static_cast<std::size_t>(s.step)];
    return "step " + std::to_string(s.step + 1) + "/" + std::to_string(program.steps.size()) +
           (step.name.empty() ? "" : " \"" + step.name + "\"") + " (" + zp::kindName(step.kind) + ")" +
           (s.loop > 1 ? ", pass " + std::to_string(s.loop) : "");
}

int runProgram(Context& ctx, const ProgramOptions& options)
{
    const zp::Program program = loadChecked(ctx, options.file);
    ServiceInterface& robot = ctx.robot();
    zp::ProgramRunner runner(robot, nullptr);

    const std::string& command = ctx.command();
    int lastStep = -1, lastLoop = 0;
    runner.onChange([&](const zp::RunStatus& s) {
        // Negative steps and repeats of the same step and pass are skipped, so one progress item
        // is sent per step begun.
        if (s.step < 0 || (s.step == lastStep && s.loop == lastLoop)) return;
        lastStep = s.step;
        lastLoop = s.loop;
        const zp::Step& step = program.steps[static_cast<std::size_t>(s.step)];
        ctx.out().streamItem(Json{{"kind", "progress"}, {"step", s.step + 1}, {"steps", program.steps.size()},
                                  {"name", step.name}, {"step_kind", zp::kindName(step.kind)}, {"pass", s.loop}},
                             command + ": " + stepLine(program, s));
    });

    std::atomic<int> interrupts{0};
    // Ctrl-C: a slow stop, a second one a fast stop.
    ctx.interrupts().setHandler([&runner, &robot, &ctx, &interrupts](int count) {
        // The Ctrl-C count is stored so that awaitEnter and the inputEnded test can tell Ctrl-C
        // apart from the end of input. The first Ctrl-C calls runner.stop and later ones a fast
        // stop.
        interrupts.store(count);
        const int code = count > 1 ? robot.robotMoveFastStop() : runner.stop();
        ctx.out().note(std::string(count > 1 ? "fast stop" : "slow stop") + " sent" +
                       (code == 0 ? "" : ": " + std::to_string(code) + " " + ctx.describe(code)));
    });

    zp::RunStatus::State state = zp::RunStatus::State::Done;
    int passes = 0;
    bool inputEnded = false;  // --step: standard input ended before a step
    // Further passes run only while each pass ends Done. loops 0 removes the upper bound.
    for (int pass = 1; state == zp::RunStatus::State::Done && (options.loops == 0 || pass <= options.loops); ++pass) {
        if (!options.step) {
            state = runner.run(program, 0, program.steps.size(), 1);
        } else {
            // In --step mode each step is a separate run over the range [i, i+1).
            for (std::size_t i = 0; i < program.steps.size() && state == zp::RunStatus::State::Done; ++i) {
                if (!awaitEnter(interrupts, "press Enter for " + zp::stepLabel(program, i), ctx.out())) {
                    state = zp::RunStatus::State::Stopped;
                    // inputEnded is true only when no Ctrl-C arrived, that is, when standard input
                    // ended.
                    inputEnded = interrupts.load() == 0;
                    break;
                }
                state = runner.run(program, i, i + 1, 1);
            }
        }
        // passes is the last pass that finished completely.
        if (state == zp::RunStatus::State::Done) passes = pass;
        // Reset so that the next pass reports its first step again. With a one-step program, step
        // 0 of pass 1 would otherwise match and be skipped.
        lastStep = -1;
    }
    // The handler captures locals by reference, so it is cleared before they go out of scope.
    ctx.interrupts().clearHandler();

    const zp::RunStatus end = runner.status();
    // Gives the step where the run ended, counted from 1, and the number of completed passes.
    const Json partial{{"step_number", end.step + 1}, {"passes", passes}};
    if (state == zp::RunStatus::State::Done) {
        ctx.result(Json{{"steps", program.steps.size()}, {"passes", passes}},
                   {command + ": done, " + std::to_string(program.steps.size()) + " steps, " + std::to_string(passes) +
                    (passes == 1 ? " pass" : " passes")});
        return kExitOk;
    }
    // If the runner never reached a step, the command name labels the failure.
    const std::string step = end.step >= 0 ? zp::stepLabel(program, static_cast<std::size_t>(end.step)) : command;
    Failure f = ctx.failure(end.code, step, partial);
    f.text = end.message;
    // A stop replaces the runner's message with "the program was stopped", marks the result
    // interrupted and sets the interrupted exit status. Other states keep the runner's code and
    // message.
    if (state == zp::RunStatus::State::Stopped) {
        f.step = step + (inputEnded ? " (standard input ended)" : " (stopped after Ctrl-C)");
        f.text = "the program was stopped";
        f.partial["interrupted"] = true;
        f.exitStatus = kExitInterrupted;
    }
    throw f;
}

}  // namespace

void addProgramCommands(CLI::App& app, Registry& registry)
{
    CLI::App* program = app.add_subcommand("program", "teach programs: the JSON files zarn-view saves");
    program->require_subcommand(1);
    CLI::App* cmd = program->add_subcommand(
        "run", "run a program file's steps in order (blocking; Ctrl-C stops the arm)");
    auto options = std::make_shared<ProgramOptions>();
    cmd->add_option("FILE", options->file, "program file (JSON, format \"zarn-program\"; see docs/zarnctl.md)")
        ->required();
    // CLI::Range refuses values below 0 and above kLoopsMax at parse time.
    cmd->add_option("--loop", options->loops, "run the program N times; 0 repeats it until Ctrl-C")
        ->check(CLI::Range(0, kLoopsMax))
        ->capture_default_str();
    cmd->add_flag("--step", options->step, "wait for Enter on standard input before each step");
    cmd->footer("The whole file is checked first (step kinds, six finite joint angles within the\n"
                "controller's joint ranges, speeds, IO points); a bad file is refused with the\n"
                "step named and nothing moves (exit status 2).\n"
                "Progress (--json): one {\"kind\":\"progress\",\"step\":N,\"steps\":M,...} per step begun.\n"
                "Example:\n"
                "  zarnctl program run pick.json\n"
                "  zarnctl program run pick.json --loop 0\n"
                "  zarnctl program run pick.json --step");
    registry.on(cmd, [options](Context& ctx) { return runProgram(ctx, *options); });
}

}  // namespace zarnctl
