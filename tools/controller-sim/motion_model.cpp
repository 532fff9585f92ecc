/*
 * Runs one motion at a time for the simulated arm on a clock thread of its own. Requests and the
 * clock share one mutex: a request decides under it, calls its answer, then installs a motion or
 * changes the phase. While a motion exists, the clock wakes every kTick, advances the motion by
 * rate-scaled time, publishes joints, flange speed and state to the Arm, and broadcasts ending
 * events after releasing the lock. Pause and slow stop ramp rate_ from 1 to 0 and continue ramps
 * it back up, while fast stop and the end of a path drop the motion at once.
 */
#include "motion_model.h"

#include <algorithm>

#include "commands.h"
#include "log.h"

namespace zarnsim {

namespace {

// Ramps of pause and slow stop: never abrupt, and short enough that a
// client's move-control wait (a few seconds) always sees their end.
constexpr double kShortestRamp = 0.02;
constexpr double kLongestRamp = 1.5;
// After a stall of the clock (a loaded machine) the motion resumes instead of jumping.
constexpr double kLongestStep = 0.02;

const std::vector<int> kNone;

}  // namespace

const char* eventText(int type)
{
    switch (type) {
    case event::AtTrackTargetPos: return "Target position reached.";
    case event::MoveControlDoneA:
    case event::MoveControlDoneB: return "Move control done.";
    case event::PauseDone: return "Pause done.";
    case event::ContinueDone: return "Continue done.";
    case event::MotionStopped: return "Motion stopped.";
    case event::MotionHalted: return "Motion halted before its target.";
    default: return "";
    }
}

MotionModel::MotionModel(Arm& arm, EventSink& events, const DhLengths& dh)
    : arm_(arm), events_(events), kinematics_(dh)
{
    // previous_ equals joints_, so the first published speed is zero; the clock thread starts only
    // after the members it reads are set.
    joints_ = arm.snapshot().joints;
    previous_ = joints_;
    clock_ = std::thread([this] { run(); });
}

MotionModel::~MotionModel()
{
    stop();
}

// The flag is set under the lock so both of run's waits see it; joinable() lets a second call,
// such as the destructor's after an explicit stop, skip the join.
void MotionModel::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (clock_.joinable()) clock_.join();
}

Joints MotionModel::joints() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return joints_;
}

/* ---------- requests ---------- */

void MotionModel::install(std::unique_ptr<Motion> motion, Kind kind)
{
    // Callers hold mutex_; publish(0) marks the arm Moving before the first tick, and the notify
    // wakes run from its idle wait.
    motion_ = std::move(motion);
    kind_ = kind;
    phase_ = Phase::Running;
    rate_ = 1.0;
    publish(0);  // moving from the answer on
    wake_.notify_all();
}

void MotionModel::startMove(const Planner& plan, const Answer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string refusal;
    if (motion_) {
        refusal = "arm is moving";
    } else if (pausedAtRest_) {
        refusal = "motion is paused: continue or stop first";
    } else if (!arm_.canMove()) {
        refusal = "arm is not powered or its brakes are closed";
    }
    std::unique_ptr<Motion> motion;
    // The planner runs only when no refusal was found and gets the current joints; it may set a
    // refusal of its own, which the answer then carries.
    if (refusal.empty()) motion = plan(joints_, refusal);
    answer(refusal);
    if (refusal.empty() && motion) install(std::move(motion), Kind::Path);
}

void MotionModel::follow(const Joints& target, const JointLimits& limits, const Answer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (motion_ && kind_ == Kind::Follow && phase_ == Phase::Running) {
        static_cast<FollowMotion&>(*motion_).retarget(target, limits);
        answer("");
        return;
    }
    std::string refusal;
    // Only a running path can be taken over; a motion that is pausing, paused or stopping is
    // refused, and so is any jog.
    if (motion_ && (kind_ != Kind::Path || phase_ != Phase::Running)) {
        refusal = "arm is busy (paused, stopping or jogging)";
    } else if (pausedAtRest_) {
        refusal = "motion is paused: continue or stop first";
    } else if (!arm_.canMove()) {
        refusal = "arm is not powered or its brakes are closed";
    }
    answer(refusal);
    if (!refusal.empty()) return;
    // A running path is taken over at the speed it has now.
    Joints velocity{};
    const double dt = std::chrono::duration<double>(kTick).count();
    if (motion_)
        for (int i = 0; i < 6; ++i) velocity[i] = (joints_[i] - previous_[i]) / dt;
    install(std::make_unique<FollowMotion>(target, limits, velocity), Kind::Follow);
}

void MotionModel::startJog(const JogAxis& axis, const JointRange& range, const Answer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string refusal;
    if (motion_) {
        refusal = "arm is moving";
    } else if (pausedAtRest_) {
        refusal = "motion is paused: continue or stop first";
    } else if (!arm_.canMove()) {
        refusal = "arm is not powered or its brakes are closed";
    }
    answer(refusal);
    if (refusal.empty()) install(std::make_unique<JogMotion>(axis, range, arm_.snapshot().dh), Kind::Jog);
}

void MotionModel::stopJog(const std::function<void()>& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answer();
    if (!motion_ || kind_ != Kind::Jog) return;
    // A paused jog has rate 0 and would never reach the end of its own stop, so it ends here; a
    // moving one decelerates and the clock ends it without reported events.
    if (phase_ == Phase::Paused) {
        endMotion();
        publish(0);
        return;
    }
    static_cast<JogMotion&>(*motion_).requestStop();
}

void MotionModel::place(const Joints& joints, const Answer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string refusal = motion_ ? "arm is moving" : "";
    answer(refusal);
    if (!refusal.empty()) return;
    previous_ = joints_;
    joints_ = joints;
    publish(0);
}

/* ---------- move control ---------- */

void MotionModel::beginRamp(Phase phase)
{
    // Ramp from the present speed at the motion's own deceleration.
    if (phase_ == Phase::Running) ramp_ = std::clamp(motion_->timeToRest(), kShortestRamp, kLongestRamp);
    // ramp_ is recomputed only from Running; from Pausing or Paused the earlier ramp stays. With
    // the clamp, a timeToRest of 3 s gives 1.5 s and 0.005 s gives 0.02 s.
    phase_ = phase;
    wake_.notify_all();
}

void MotionModel::pause(const ControlAnswer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ControlOutcome outcome;
    // A running motion starts ramping and the clock sends PauseDone at rest, and one already
    // pausing needs nothing more. Otherwise (no motion, or one paused or stopping) PauseDone goes
    // back in the outcome, and with no motion the arm is marked paused at rest.
    if (motion_ && phase_ == Phase::Running) {
        beginRamp(Phase::Pausing);  // the model sends pause-done at rest
    } else if (motion_ && phase_ == Phase::Pausing) {
        // pause-done follows already
    } else {
        if (!motion_) pausedAtRest_ = true;
        outcome.events = {event::PauseDone};
        publish(0);
    }
    answer(outcome);
}

void MotionModel::resume(const ControlAnswer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ControlOutcome outcome;
    // rate_ is left as it is, so a pause cut short resumes from its partial speed and tick ramps
    // it back up.
    if (motion_ && (phase_ == Phase::Paused || phase_ == Phase::Pausing)) {
        // A pause still ramping down is complete now.
        if (phase_ == Phase::Pausing) outcome.events.push_back(event::PauseDone);
        outcome.events.push_back(event::ContinueDone);
        phase_ = Phase::Running;
        wake_.notify_all();
    } else if (!motion_ && pausedAtRest_) {
        pausedAtRest_ = false;
        outcome.events = {event::ContinueDone};
        publish(0);
    } else {
        outcome.ret = 2;  // nothing paused
    }
    answer(outcome);
}

void MotionModel::slowStop(const ControlAnswer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ControlOutcome outcome;
    pausedAtRest_ = false;
    // From Paused, rate_ is already 0, so the next tick ends the motion with MotionStopped and
    // MoveControlDoneA; a motion already stopping adds nothing, ret stays 1 and the clock sends
    // the events.
    if (motion_ && phase_ != Phase::Stopping) {
        beginRamp(Phase::Stopping);  // the model sends stopped and done at rest
    } else if (!motion_) {
        outcome.events = {event::MoveControlDoneA};
        publish(0);
    }
    answer(outcome);
}

void MotionModel::fastStop(const ControlAnswer& answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ControlOutcome outcome;
    pausedAtRest_ = false;
    if (motion_) {
        // Jogs end without MotionStopped; MoveControlDoneB is sent in every case.
        const bool reported = kind_ != Kind::Jog;
        endMotion();
        if (reported) outcome.events.push_back(event::MotionStopped);
    }
    outcome.events.push_back(event::MoveControlDoneB);
    publish(0);
    answer(outcome);
}

/* ---------- the clock ---------- */

std::vector<int> MotionModel::endMotion()
{
    motion_.reset();
    kind_ = Kind::None;
    phase_ = Phase::Idle;
    rate_ = 1.0;
    // Equal joints make the next published speed zero; the returned list is always empty.
    previous_ = joints_;
    return kNone;
}

std::vector<int> MotionModel::tick(double dt)
{
    if (!motion_) return kNone;
    std::vector<int> events;
    const bool reported = kind_ != Kind::Jog;
    // Checked on every tick, including while paused, because the clock keeps ticking as long as a
    // motion exists.
    if (!arm_.canMove()) {
        // Power or brakes lost under way: the arm stops where it is.
        if (phase_ == Phase::Pausing) events.push_back(event::PauseDone);
        if (phase_ == Phase::Stopping) events.push_back(event::MoveControlDoneA);
        if (reported) events.push_back(event::MotionHalted);
        endMotion();
        return events;
    }
    if (phase_ == Phase::Pausing || phase_ == Phase::Stopping) {
        // With ramp_ at 1 s and 2 ms ticks, rate_ falls by 0.002 per tick and reaches 0 after 500
        // ticks; the max keeps the rise from dividing by ramp_'s initial 0.
        rate_ = std::max(0.0, rate_ - dt / ramp_);
    } else if (phase_ == Phase::Running && rate_ < 1.0) {
        rate_ = std::min(1.0, rate_ + dt / std::max(ramp_, kShortestRamp));
    }
    if (rate_ > 0.0) {
        const Motion::Step step = motion_->advance(rate_ * dt, joints_);
        if (step != Motion::Step::Running) {
            if (step == Motion::Step::Halted && reported)
                SIM_LOG(Warning, "motion halted: the path cannot be followed from here");
            if (phase_ == Phase::Pausing) events.push_back(event::PauseDone);
            if (phase_ == Phase::Stopping) events.push_back(event::MoveControlDoneA);
            if (reported) events.push_back(step == Motion::Step::Arrived ? event::AtTrackTargetPos : event::MotionHalted);
            endMotion();
            return events;
        }
    }
    // PauseDone is sent only once, because Paused keeps rate_ at 0 without entering this branch
    // again.
    if (rate_ == 0.0 && phase_ == Phase::Pausing) {
        phase_ = Phase::Paused;
        events.push_back(event::PauseDone);
    } else if (rate_ == 0.0 && phase_ == Phase::Stopping) {
        if (reported) events.push_back(event::MotionStopped);
        events.push_back(event::MoveControlDoneA);
        endMotion();
    }
    return events;
}

// Writes joints, flange speed and motion state into the shared arm.
void MotionModel::publish(double dt)
{
    double speed = 0.0;
    // Flange travel over the step: 0.001 m in 0.002 s is 0.5 m/s, and dt 0 reports 0.
    if (dt > 0.0) speed = (kinematics_.flange(joints_).p - kinematics_.flange(previous_).p).Norm() / dt;
    MotionState state = MotionState::Idle;
    if (phase_ == Phase::Paused || (!motion_ && pausedAtRest_)) {
        state = MotionState::Paused;
    } else if (motion_) {
        state = MotionState::Moving;
    }
    arm_.setMotion(joints_, speed, state);
}

void MotionModel::run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    auto last = Clock::now();
    while (!stopping_) {
        if (!motion_) {
            wake_.wait(lock, [this] { return stopping_ || motion_ != nullptr; });
            // Idle time is not counted, because last restarts once a motion appears.
            last = Clock::now();
            continue;
        }
        wake_.wait_until(lock, last + kTick, [this] { return stopping_; });
        if (stopping_) break;
        const auto now = Clock::now();
        // A 1 s stall becomes a 0.02 s step.
        const double dt = std::min(std::chrono::duration<double>(now - last).count(), kLongestStep);
        last = now;
        previous_ = joints_;
        const std::vector<int> events = tick(dt);
        publish(dt);
        if (events.empty()) continue;
        // Sent without the lock: a request may be answering meanwhile.
        lock.unlock();
        for (int type : events) events_.broadcastEvent(type, 0, eventText(type));
        lock.lock();
    }
}

}  // namespace zarnsim
