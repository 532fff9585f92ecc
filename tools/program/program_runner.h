// Runs a program's steps on the arm through the library's facade, one step
// at a time on the calling thread, while other threads pause, continue or
// stop it and read its progress.
#ifndef ZARN_PROGRAM_RUNNER_H
#define ZARN_PROGRAM_RUNNER_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "program.h"
#include "serviceinterface.h"

namespace zarnprogram {

// The controller's joint ranges through the facade; joints whose reported
// pair is not an interval keep a full turn either side. The library's code.
int readJointRanges(ServiceInterface& robot, JointRanges& ranges);

// A failed call in words: the library's text and, when the controller
// refused it, the controller's own reason. On the failing thread.
std::string failureText(ServiceInterface& robot, int code);

// Where a run is; copied out whole.
struct RunStatus {
    enum class State { Idle, Running, Paused, Done, Stopped, Failed };
    State state = State::Idle;
    int step = -1;          // 0-based index of the step running (or last run)
    int loop = 0;           // 1-based pass of a loop
    double progress = 0;    // of the running step, 0..1
    int code = 0;           // the library's code of a failed step
    std::string message;    // why it failed or stopped, in words (without the step)
};
const char* stateName(RunStatus::State state);

class ProgramRunner {
public:
    // `joints` gives the arm's present joint angles (false when unknown),
    // for the progress of moves.
    ProgramRunner(ServiceInterface& robot, std::function<bool(Joints&)> joints);

    // Runs steps [first, last) once, or `loops` times (0: until stopped).
    // Returns the final state: Done, Stopped or Failed. Call from one
    // thread at a time. A stop stays in force, for later runs too, until
    // rearm(): a stop that comes between two runs is never lost.
    RunStatus::State run(const Program& program, std::size_t first, std::size_t last, int loops);

    void rearm();

    // From any thread. A pause holds a move where it is (the controller's
    // pause) and a wait where it is; stop ends the run with a slow stop.
    int pause();
    int resume();
    int stop();

    RunStatus status() const;
    // Called on the running thread at every change of step or state.
    void onChange(std::function<void(const RunStatus&)> listener) { listener_ = std::move(listener); }

private:
    bool runStep(const Program& program, std::size_t index);
    int move(const Step& step);
    int wait(const Step& step, std::string& why);
    // Sleeps until `deadline` (paused time not counted) or a stop; false on a stop.
    bool sleepRunning(double seconds);
    bool waitWhilePaused();
    void set(RunStatus::State state, const std::string& message = std::string(), int code = 0);
    void changed();

    ServiceInterface& robot_;
    std::function<bool(Joints&)> joints_;
    std::function<void(const RunStatus&)> listener_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    RunStatus status_;
    bool stopRequested_ = false;
    bool pauseRequested_ = false;
    bool moving_ = false;
    bool moveKnown_ = false;  // moveFrom_ was read
    bool pauseSent_ = false;  // the controller was sent the pause
    Joints moveFrom_{};
    Joints moveTo_{};
};

}  // namespace zarnprogram

#endif  // ZARN_PROGRAM_RUNNER_H
