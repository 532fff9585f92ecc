#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "arm.h"
#include "context.h"
#include "motions.h"

namespace zarnsim {

// The arm in motion: runs one motion at a time on a clock of its own, writes
// the moving joints and the flange speed into the Arm, ramps the motion down
// and up again for pause and continue, ends it for a stop, and pushes the
// events that report how a motion ended.
//
// Every request decides under the model's lock and calls its `answer` there,
// so the answer is written before anything the request causes can reach a
// client.
class MotionModel {
public:
    static constexpr std::chrono::milliseconds kTick{2};

    MotionModel(Arm& arm, EventSink& events, const DhLengths& dh);
    ~MotionModel();
    MotionModel(const MotionModel&) = delete;
    MotionModel& operator=(const MotionModel&) = delete;

    // Ends the clock; a running motion stops where it is.
    void stop();

    // `refusal` empty: accepted.
    using Answer = std::function<void(const std::string& refusal)>;
    using Planner = std::function<std::unique_ptr<Motion>(const Joints& current, std::string& refusal)>;

    // Starts the motion `plan` makes from the current joints, unless the arm
    // is busy (moving, paused, jogging).
    void startMove(const Planner& plan, const Answer& answer);
    // Follow mode: retargets a running follow motion, or takes a running path
    // over at its present speed, or starts from rest.
    void follow(const Joints& target, const JointLimits& limits, const Answer& answer);
    void startJog(const JogAxis& axis, const JointRange& range, const Answer& answer);
    // A jog decelerates to rest; anything else is left alone.
    void stopJog(const std::function<void()>& answer);
    // Puts the arm at `joints` at once (direct position streaming); refused while a motion runs.
    void place(const Joints& joints, const Answer& answer);

    // Move control. `ret`: 1 a completion event follows, 2 already complete.
    // `events` are the ones the caller sends after its answer; the others
    // come from the model when the arm has come to rest.
    struct ControlOutcome {
        int ret = 1;
        std::vector<int> events;
    };
    using ControlAnswer = std::function<void(const ControlOutcome&)>;
    void pause(const ControlAnswer& answer);
    void resume(const ControlAnswer& answer);
    void slowStop(const ControlAnswer& answer);
    void fastStop(const ControlAnswer& answer);

    Joints joints() const;

private:
    enum class Phase { Idle, Running, Pausing, Paused, Stopping };
    enum class Kind { None, Path, Follow, Jog };

    void run();
    // One clock step: advances the motion; returns the events to push.
    std::vector<int> tick(double dt);
    std::vector<int> endMotion();
    void beginRamp(Phase phase);
    void publish(double dt);
    void install(std::unique_ptr<Motion> motion, Kind kind);

    Arm& arm_;
    EventSink& events_;
    ArmKinematics kinematics_;  // clock thread and publishing only, under mutex_

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    Phase phase_ = Phase::Idle;
    Kind kind_ = Kind::None;
    bool pausedAtRest_ = false;  // paused with nothing moving
    std::unique_ptr<Motion> motion_;
    Joints joints_{};
    Joints previous_{};
    double rate_ = 1.0;   // share of the motion's own speed
    double ramp_ = 0.0;   // seconds from full speed to rest
    std::thread clock_;
};

// Texts of the events the simulator pushes.
const char* eventText(int type);

}  // namespace zarnsim
