/*
 * Runs a range of a Program's steps against the robot service, one at a time, while pause, resume
 * and stop arrive from other threads. run loops over passes and calls waitWhilePaused and then
 * runStep for each step. runStep dispatches to move, a board output or wait, then reads the shared
 * stop and pause flags to choose between success, a retry after a pause, Stopped and Failed. The
 * flags, status_ and the current move's endpoints all live under mutex_. wake_ wakes sleeps, pause
 * waits and stop's wait for a move to end. Only rearm clears the flags, so a run after a stop
 * needs rearm first.
 */
#include "program_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zr = zarn_robot_namespace;

namespace zarnprogram {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for an input reads it.
constexpr std::chrono::milliseconds kInputPoll{50};
// An analog input has the value waited for when this close to it (volts).
constexpr double kAnalogTolerance = 0.05;
// Moves accelerate to their speed in half a second (within the library's range).
constexpr double kAccPerSpeed = 2.0;
// A move held back by a pause or stop that came first.
constexpr int kNotSent = -1;
// stop sends a slow stop up to this many times, waiting up to kStopRepeat after each one for the
// current move to end.
constexpr int kStopAttempts = 3;
constexpr std::chrono::milliseconds kStopRepeat{1000};

// Only the limit of the step's own kind comes from the step; the other limit stays at the library
// default. Acceleration is speed times kAccPerSpeed, capped by the library maximum: a 0.5 rad/s
// joint move gets 1.0 rad/s² on every joint. The three orientations are set to {1, 0, 0, 0}
// instead of the zeros left by p{}.
zr::MoveProfile_t profileFor(const Step& step)
{
    zr::MoveProfile_t p{};
    p.relativeMove.relativeOri = zr::Ori{1, 0, 0, 0};
    p.userCoord.toolDesc.toolInEndOrientation = zr::Ori{1, 0, 0, 0};
    p.toolInEndDesc.toolInEndOrientation = zr::Ori{1, 0, 0, 0};
    const double jointSpeed = step.kind == StepKind::Joint ? step.speed : kJointSpeedDefault;
    for (int i = 0; i < 6; ++i) {
        p.jointMaxVelc.jointPara[i] = jointSpeed;
        p.jointMaxAcc.jointPara[i] = std::min(kJointAccMax, jointSpeed * kAccPerSpeed);
    }
    p.endMaxLineVelc = step.kind == StepKind::Line ? step.speed : kLineSpeedDefault;
    p.endMaxLineAcc = std::min(kLineAccMax, p.endMaxLineVelc * kAccPerSpeed);
    return p;
}

// Euclidean distance in joint space, used only for the progress estimate.
double distance(const Joints& a, const Joints& b)
{
    double sum = 0;
    for (int i = 0; i < 6; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

bool reached(const Step& step, double value)
{
    return step.io.analog ? std::fabs(value - step.value) <= kAnalogTolerance : (value > 0.5) == (step.value > 0.5);
}

}  // namespace

const char* stateName(RunStatus::State state)
{
    switch (state) {
    case RunStatus::State::Idle: return "idle";
    case RunStatus::State::Running: return "running";
    case RunStatus::State::Paused: return "paused";
    case RunStatus::State::Done: return "done";
    case RunStatus::State::Stopped: return "stopped";
    case RunStatus::State::Failed: return "failed";
    }
    return "idle";
}

// On a service error, returns its code and leaves ranges untouched. A joint whose reported range
// is not a finite interval with low < high gets [-2π, 2π], the same bound the program reader puts
// on every angle.
int readJointRanges(ServiceInterface& robot, JointRanges& ranges)
{
    zr::JointRangeOfMotion range{};
    const int code = robot.robotServiceGetJointRangeOfMotion(range);
    if (code != 0) return code;
    for (int j = 0; j < 6; ++j) {
        const double low = range.jointLimit[j][0], high = range.jointLimit[j][1];
        const bool interval = std::isfinite(low) && std::isfinite(high) && low < high;
        ranges.limits[j] = interval ? std::array<double, 2>{low, high} : std::array<double, 2>{-2 * M_PI, 2 * M_PI};
    }
    return 0;
}

ProgramRunner::ProgramRunner(ServiceInterface& robot, std::function<bool(Joints&)> joints)
    : robot_(robot), joints_(std::move(joints))
{
}

// Joins the library's description of code with the controller's last message, when there is one.
std::string failureText(ServiceInterface& robot, int code)
{
    std::string text = robot.getErrDescByCode(static_cast<zr::RobotErrorCode>(code));
    const std::string reason = robot.robotServiceGetLastControllerMessage();
    if (!reason.empty()) text += " (controller: " + reason + ")";
    return text;
}

// Clears every request flag so a new run does not start out stopped or paused.
void ProgramRunner::rearm()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = false;
    pauseRequested_ = false;
    pauseSent_ = false;
}

RunStatus ProgramRunner::status() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    RunStatus s = status_;
    Joints now{};
    if (moving_ && moveKnown_ && joints_(now)) {
        const double whole = distance(moveFrom_, moveTo_);
        s.progress = whole < 1e-9 ? 1.0 : std::clamp(1.0 - distance(now, moveTo_) / whole, 0.0, 1.0);
    }
    return s;
}

// The listener is called after the lock is released, because changed calls status(), which locks
// the non-recursive mutex_ again.
void ProgramRunner::set(RunStatus::State state, const std::string& message, int code)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status_.state = state;
        status_.message = message;
        status_.code = code;
    }
    changed();
}

void ProgramRunner::changed()
{
    if (listener_) listener_(status());
}

// loops 0 runs passes until a stop or failure. last is clamped to the program's size, and a first
// at or past last runs no step. On an early exit, run returns the state that runStep or
// waitWhilePaused already set.
RunStatus::State ProgramRunner::run(const Program& program, std::size_t first, std::size_t last, int loops)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = RunStatus{};
        status_.state = RunStatus::State::Running;
    }
    last = std::min(last, program.steps.size());
    for (int pass = 1; loops == 0 || pass <= loops; ++pass) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            status_.loop = pass;
        }
        for (std::size_t i = first; i < last; ++i) {
            if (!waitWhilePaused() || !runStep(program, i)) return status().state;
        }
    }
    set(RunStatus::State::Done);
    return RunStatus::State::Done;
}

bool ProgramRunner::runStep(const Program& program, std::size_t index)
{
    const Step& step = program.steps[index];
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status_.step = static_cast<int>(index);
        status_.progress = 0;
    }
    changed();
    // The step runs again only when a pending pause made it fail.
    for (;;) {
        std::string why;
        int code = 0;
        if (step.kind == StepKind::Joint || step.kind == StepKind::Line) {
            code = move(step);
        } else if (step.kind == StepKind::Output) {
            const zr::RobotIoType type = step.io.analog ? zr::BoardUserAnalogOutput : zr::BoardUserDigitalOutput;
            code = step.io.name.empty() ? robot_.robotServiceSetBoardIOStatus(type, step.io.addr, step.value)
                                        : robot_.robotServiceSetBoardIOStatus(type, step.io.name, step.value);
        } else {
            code = wait(step, why);
        }
        bool stopped, paused;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped = stopRequested_;
            paused = pauseRequested_;
            // On failure the progress reached so far is kept.
            status_.progress = code == 0 ? 1.0 : status_.progress;
        }
        // A stop wins over any result, including success. It also covers move's kNotSent and a
        // wait cut short by sleepRunning.
        if (stopped) {
            set(RunStatus::State::Stopped, "stopped");
            return false;
        }
        // A wait that timed out returns 0 with why set, so it falls through to Failed with code 0.
        if (code == 0 && why.empty()) return true;
        // A pause that reached the controller before the move did: the move
        // was refused as paused, and runs again once continued.
        if (paused && code != 0) {
            if (!waitWhilePaused()) return false;
            continue;
        }
        if (why.empty()) why = failureText(robot_, code);
        set(RunStatus::State::Failed, why, code);
        return false;
    }
}

// The start joints are read outside the lock. moveFrom_ and moveTo_ feed status()'s progress
// estimate. pause reads moving_ to decide whether to tell the controller, and stop reads it to
// learn that the move has ended. The notify_all after clearing moving_ wakes stop's wait.
int ProgramRunner::move(const Step& step)
{
    Joints from{};
    const bool known = joints_ && joints_(from);
    {
        // A pause or stop that came since the step began: the move is not sent.
        std::lock_guard<std::mutex> lock(mutex_);
        if (pauseRequested_ || stopRequested_) return kNotSent;
        moving_ = true;
        moveKnown_ = known;
        moveFrom_ = from;
        moveTo_ = step.joints;
    }
    zr::MoveProfile_t profile = profileFor(step);
    Joints q = step.joints;
    const int code = step.kind == StepKind::Joint ? robot_.robotServiceJointMove(profile, q.data(), true)
                                                  : robot_.robotServiceLineMove(profile, q.data(), true);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        moving_ = false;
    }
    wake_.notify_all();
    return code;
}

// The time-out is measured on the wall clock from the first read, so time spent paused inside
// sleepRunning counts toward it. A stop during the poll sleep returns 0, and runStep then sees the
// stop flag.
int ProgramRunner::wait(const Step& step, std::string& why)
{
    if (!step.untilInput) {
        sleepRunning(step.seconds);
        return 0;
    }
    const zr::RobotIoType type = step.io.analog ? zr::BoardUserAnalogInput : zr::BoardUserDigitalInput;
    const auto began = Clock::now();
    for (;;) {
        double value = -1;
        const int code = step.io.name.empty() ? robot_.robotServiceGetBoardIOStatus(type, step.io.addr, value)
                                              : robot_.robotServiceGetBoardIOStatus(type, step.io.name, value);
        if (code != 0) return code;
        if (reached(step, value)) return 0;
        const double waited = std::chrono::duration<double>(Clock::now() - began).count();
        if (step.seconds > 0 && waited >= step.seconds) {
            why = "input " + step.io.label() + " did not reach " + std::to_string(step.value) + " within " +
                  std::to_string(step.seconds) + " s";
            return 0;
        }
        if (!sleepRunning(std::chrono::duration<double>(kInputPoll).count())) return 0;
    }
}

// Counts down only running time: while paused it blocks until a resume or stop, then goes on with
// the time left. A 10 s wait paused after 3 s still waits 7 s after the resume. Returns false once
// a stop is requested.
bool ProgramRunner::sleepRunning(double seconds)
{
    auto left = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_lock<std::mutex> lock(mutex_);
    while (left > Clock::duration::zero()) {
        if (stopRequested_) return false;
        if (pauseRequested_) {
            wake_.wait(lock, [this] { return stopRequested_ || !pauseRequested_; });
            continue;
        }
        const auto began = Clock::now();
        wake_.wait_for(lock, left, [this] { return stopRequested_ || pauseRequested_; });
        left -= Clock::now() - began;
    }
    return !stopRequested_;
}

// Blocks only while a pause is pending. The state shows Paused before blocking and Running after
// the resume, and the listener is told each time outside the lock. Returns false, with state
// Stopped, if a stop is pending or arrives first.
bool ProgramRunner::waitWhilePaused()
{
    bool wasPaused = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (pauseRequested_ && !stopRequested_) {
            wasPaused = true;
            status_.state = RunStatus::State::Paused;
        }
    }
    if (wasPaused) changed();
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return stopRequested_ || !pauseRequested_; });
    if (stopRequested_) {
        lock.unlock();
        set(RunStatus::State::Stopped, "stopped");
        return false;
    }
    status_.state = RunStatus::State::Running;
    lock.unlock();
    if (wasPaused) changed();
    return true;
}

// Acts only on a running program, so a second pause does nothing. The controller gets a pause only
// when a move is in flight. Between moves, the flag alone holds the next step in waitWhilePaused
// or keeps move from sending. pauseSent_ records which case happened, for resume.
int ProgramRunner::pause()
{
    bool send;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (status_.state != RunStatus::State::Running) return 0;
        pauseRequested_ = true;
        status_.state = RunStatus::State::Paused;
        pauseSent_ = moving_;
        send = pauseSent_;
    }
    wake_.notify_all();
    return send ? robot_.rootServiceRobotMoveControl(zr::RobotMovePause) : 0;
}

// Does nothing unless a pause is pending.
int ProgramRunner::resume()
{
    bool sent;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pauseRequested_) return 0;
        pauseRequested_ = false;
        status_.state = RunStatus::State::Running;
        sent = pauseSent_;
        pauseSent_ = false;
    }
    wake_.notify_all();
    // The controller holds a pause it was sent, even one that arrived just
    // after a move ended, until it is continued.
    return sent ? robot_.rootServiceRobotMoveControl(zr::RobotMoveContinue) : 0;
}

// Returns the code of the last slow-stop request sent.
int ProgramRunner::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    // Sent even between moves, and again while a move runs on: a stop that
    // overtook the move's own request would leave that move running.
    int code = 0;
    for (int attempt = 0; attempt < kStopAttempts; ++attempt) {
        code = robot_.rootServiceRobotMoveControl(zr::RobotMoveSlowStop);
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, kStopRepeat, [this] { return !moving_; })) break;
    }
    return code;
}

}  // namespace zarnprogram
