#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "controller_link.h"
#include "live_state.h"
#include "program.h"
#include "program_runner.h"

namespace zarnview {

enum class RunMode { Step, Run, Loop };

// The page's program: the one the view holds (every page sees it), checked
// whenever it is replaced, and run on a thread of its own.
class ProgramControl {
public:
    ProgramControl(ControllerLink& link, const LiveState& live);
    ~ProgramControl();
    ProgramControl(const ProgramControl&) = delete;
    ProgramControl& operator=(const ProgramControl&) = delete;

    // Replaces the program unless one runs; false with `error` naming the step.
    bool load(const nlohmann::json& json, std::string& error);
    // The program with each move's target joints (a line move's from the
    // library's inverse kinematics, as the arm will reach it) and the version.
    nlohmann::json programJson();
    std::uint64_t version() const;

    // Starts a run from step `from`; false with `error` when it cannot start.
    bool start(RunMode mode, std::size_t from, std::string& error);
    int pause();
    int resume();
    // Stops a run (a slow stop); 0 when none runs.
    int stop();
    bool running() const;
    // A failed call of this thread in words: the library's text and the
    // controller's reason.
    std::string describe(int code) { return zarnprogram::failureText(link_.facade(), code); }
    nlohmann::json statusJson() const;

private:
    void join();

    ControllerLink& link_;
    const LiveState& live_;
    zarnprogram::ProgramRunner runner_;

    mutable std::mutex mutex_;
    std::shared_ptr<const zarnprogram::Program> program_;
    std::uint64_t version_ = 0;
    std::shared_ptr<const zarnprogram::Program> ran_;  // of the last run
    bool running_ = false;
    RunMode mode_ = RunMode::Run;
    std::size_t nextStep_ = 0;  // where Step goes on
    std::thread thread_;
};

}  // namespace zarnview
