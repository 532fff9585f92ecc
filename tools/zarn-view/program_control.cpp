/*
 * Keeps the pendant's program as an immutable shared snapshot with a version number and runs it on
 * one background thread through runner_. mutex_ guards program_, version_, running_, mode_, ran_
 * and nextStep_. load swaps in a new snapshot, and start hands the thread its own pointer, so a
 * later load never changes a run already under way. start checks joint ranges, joins the previous
 * thread and sets running_, and the thread clears running_ and moves nextStep_ when it ends.
 * pause, resume and stop go straight to runner_.
 */
#include "program_control.h"

#include <cstdio>

namespace zr = zarn_robot_namespace;
namespace zp = zarnprogram;

namespace zarnview {

namespace {

// The runner's source of current joints, copying the first six. It fails when the view is not
// connected or has no joints yet.
bool liveJoints(const LiveState& live, zp::Joints& q)
{
    ViewState view;
    live.update(view);
    if (!view.haveJoints || !view.connected) return false;
    for (std::size_t i = 0; i < 6; ++i) q[i] = view.joints[i];
    return true;
}

// "step 2 \"down\": 10023 <text> (controller: <reason>)"
std::string outcome(const zp::Program& program, const zp::RunStatus& s)
{
    // When the code is 0, only the message follows the step label.
    return zp::stepLabel(program, static_cast<std::size_t>(s.step)) + ": " +
           (s.code != 0 ? std::to_string(s.code) + " " : std::string()) + s.message;
}

}  // namespace

// The lambda captures live by reference, so live must outlive this object. program_ starts as an
// empty program rather than null, so programJson can always dereference it and start refuses it as
// having no steps.
ProgramControl::ProgramControl(ControllerLink& link, const LiveState& live)
    : link_(link),
      live_(live),
      runner_(link.facade(), [&live](zp::Joints& q) { return liveJoints(live, q); }),
      program_(std::make_shared<zp::Program>())
{
}

ProgramControl::~ProgramControl()
{
    // The run is stopped before joining so that the join does not wait for the run to finish on
    // its own.
    if (running()) runner_.stop();
    join();
}

void ProgramControl::join()
{
    if (thread_.joinable()) thread_.join();
}

bool ProgramControl::load(const nlohmann::json& json, std::string& error)
{
    // A fresh program is parsed, so a failed load leaves program_ as it was.
    auto program = std::make_shared<zp::Program>();
    try {
        *program = zp::programFromJson(json);
        // The ranges when the controller is there to tell them; a run checks again.
        zp::JointRanges ranges;
        // Ranges are checked only when readJointRanges succeeds. If the controller cannot be
        // reached, the program loads unchecked and start checks it again. A range violation throws
        // ProgramError, which is caught below.
        if (link_.withSession([&ranges](ServiceInterface& robot) { return zp::readJointRanges(robot, ranges); }) == 0)
            zp::checkJointRanges(*program, ranges);
    } catch (const zp::ProgramError& e) {
        error = e.what();
        return false;
    }
    // The lock is taken only after parsing and the controller query, so neither holds mutex_. This
    // is also why running_ is checked here and not earlier.
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        error = "a program is running: stop it first";
        return false;
    }
    program_ = std::move(program);
    // The version bump lets polling pages notice the new program, and the next step goes back to
    // the first.
    ++version_;
    nextStep_ = 0;
    return true;
}

std::uint64_t ProgramControl::version() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

// The snapshot and version are copied under the lock, and the controller calls below run outside
// it.
nlohmann::json ProgramControl::programJson()
{
    std::shared_ptr<const zp::Program> program;
    std::uint64_t version;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        program = program_;
        version = version_;
    }
    nlohmann::json json = zp::programToJson(*program);
    // Targets: a line move ends where inverse kinematics of its pose, from
    // the previous target, puts the joints; the library's own computation.
    ServiceInterface& robot = link_.facade();
    zp::Joints previous{};
    bool havePrevious = false;
    for (std::size_t i = 0; i < program->steps.size(); ++i) {
        const zp::Step& step = program->steps[i];
        // Only joint and line steps get a "target", and the steps skipped here do not move
        // previous.
        if (step.kind != zp::StepKind::Joint && step.kind != zp::StepKind::Line) continue;
        zp::Joints target = step.joints;
        // A line move with no earlier move keeps its stored joints. Otherwise the pose from
        // forward kinematics is solved by inverse kinematics seeded with the previous target, and
        // if either call fails the stored joints stay.
        if (step.kind == zp::StepKind::Line && havePrevious) {
            zr::wayPoint_S pose{}, solved{};
            if (robot.robotServiceRobotFk(step.joints.data(), 6, pose) == 0 &&
                robot.robotServiceRobotIk(previous.data(), pose.cartPos, pose.orientation, solved) == 0)
                for (std::size_t j = 0; j < 6; ++j) target[j] = solved.jointpos[j];
        }
        json["steps"][i]["target"] = target;
        previous = target;
        havePrevious = true;
    }
    return nlohmann::json{{"version", version}, {"program", std::move(json)}};
}

bool ProgramControl::start(RunMode mode, std::size_t from, std::string& error)
{
    std::shared_ptr<const zp::Program> program;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_) {
            error = "a program is running";
            return false;
        }
        program = program_;
    }
    // These checks use the snapshot outside the lock. The message numbers steps from 1: from 3 in
    // a three-step program gives "there is no step 4".
    if (program->steps.empty()) {
        error = "the program has no steps";
        return false;
    }
    if (from >= program->steps.size()) {
        error = "there is no step " + std::to_string(from + 1);
        return false;
    }
    zp::JointRanges ranges;
    // Ranges are read fresh for each run, and a run is refused when they cannot be read.
    const int code = link_.withSession([&ranges](ServiceInterface& robot) { return zp::readJointRanges(robot, ranges); });
    if (code != 0) {
        error = "cannot read the controller's joint ranges: " + std::to_string(code) + " " + link_.errorText(code);
        return false;
    }
    try {
        zp::checkJointRanges(*program, ranges);
    } catch (const zp::ProgramError& e) {
        error = e.what();
        return false;
    }
    // Joined without mutex_ held, because the ending thread takes mutex_ itself; joining under the
    // lock could deadlock.
    join();  // the previous run's thread, ended
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked again because another start may have slipped in between the first check and this
    // lock.
    if (running_) {
        error = "a program is running";
        return false;
    }
    running_ = true;
    mode_ = mode;
    ran_ = program;
    runner_.rearm();
    // Step runs the single step [from, from+1), Run goes from "from" to the end, and Loop always
    // starts at 0 with loops 0. For example, Step from 2 in a five-step program runs step 2, and
    // on Done nextStep_ becomes 3.
    const std::size_t last = mode == RunMode::Step ? from + 1 : program->steps.size();
    const int loops = mode == RunMode::Loop ? 0 : 1;
    if (mode == RunMode::Loop) from = 0;
    // The lambda holds its own shared_ptr, so the program outlives any load made during the run.
    thread_ = std::thread([this, program, from, last, loops] {
        const zp::RunStatus::State end = runner_.run(*program, from, last, loops);
        std::lock_guard<std::mutex> done(mutex_);
        running_ = false;
        // Only a finished run moves nextStep_: to the step after the last one run, or back to 0
        // when the run reached the end of the program.
        if (end == zp::RunStatus::State::Done) nextStep_ = last < program->steps.size() ? last : 0;
        if (end != zp::RunStatus::State::Done)
            std::fprintf(stderr, "zarn-view: program %s: %s\n", zp::stateName(end), outcome(*program, runner_.status()).c_str());
    });
    return true;
}

int ProgramControl::pause()
{
    return runner_.pause();
}

int ProgramControl::resume()
{
    return runner_.resume();
}

int ProgramControl::stop()
{
    // With nothing running, this answers 0 without calling runner_.
    return running() ? runner_.stop() : 0;
}

bool ProgramControl::running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

nlohmann::json ProgramControl::statusJson() const
{
    // The runner's status is read before taking mutex_. ran_ is the program of the latest run and
    // supplies the step label; without it, or without a step, the raw message is sent.
    const zp::RunStatus s = runner_.status();
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string message = ran_ && s.step >= 0 && !s.message.empty() ? outcome(*ran_, s) : s.message;
    const char* mode = mode_ == RunMode::Step ? "step" : mode_ == RunMode::Loop ? "loop" : "run";
    return nlohmann::json{{"state", zp::stateName(s.state)},
                          {"running", running_}, {"mode", mode},     {"step", s.step},
                          {"pass", s.loop},      {"progress", s.progress}, {"code", s.code},
                          {"message", message}, {"nextStep", nextStep_}};
}

}  // namespace zarnview
