#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "zarnrobottypes.h"

namespace zarnview {

// Milliseconds since the epoch, as the page shows times.
std::int64_t wallClockMs();

struct EventRecord {
    std::int64_t timeMs = 0;  // wall clock, milliseconds since the epoch
    int type = 0;
    int code = 0;
    std::string text;
};

struct IoPoint {
    std::string name;
    int addr = 0;
    double value = -1;
};

// Everything the page shows, as last heard from the controller. The parts
// that change at the push rate are plain values; the others carry a counter
// that says when they last changed, so a reader copies them only then.
struct ViewState {
    // Status: the link, the polled state and the IO, counted by statusVersion.
    std::uint64_t statusVersion = 0;
    bool connected = false;
    std::string linkText = "not connected yet";
    std::string controller;  // "host:port"

    // The model reported at login.
    bool haveModel = false;
    std::uint64_t modelVersion = 0;  // counts logins that reported a model
    int robotType = 0;
    zarn_robot_namespace::RobotDhPara dh{};

    // Joint-angle pushes: the joints and the flange pose computed from them.
    bool haveJoints = false;
    std::array<double, 6> joints{};
    zarn_robot_namespace::Pos flangePos{};
    zarn_robot_namespace::Ori flangeOri{1, 0, 0, 0};
    std::uint64_t jointPushes = 0;

    // Queries, refreshed every poll (part of the status).
    bool havePoll = false;
    int robotState = 0;
    int workMode = 0;
    bool powered = false;
    bool brakesHeld = true;
    double powerVoltage = 0;
    double powerCurrent = 0;
    double endSpeed = 0;  // m/s, from the diagnosis
    std::vector<IoPoint> userInputs;
    std::vector<IoPoint> userOutputs;

    // The last robot events, oldest first; the counter numbers every event seen.
    std::deque<EventRecord> events;
    std::uint64_t eventCount = 0;
};

// The one place the controller side writes and the feed reads. Writers are the
// library's receive and event threads (pushes, events) and the poller; each
// write is a short copy under the lock, and wakes the feed.
class LiveState {
public:
    static constexpr std::size_t kEventsKept = 20;

    // Brings `into` up to date, copying the status, the model and the events
    // only when they changed since `into` was last brought up to date; the
    // version it then shows.
    std::uint64_t update(ViewState& into) const;
    std::uint64_t version() const;

    // Blocks until the version differs from `seen` or `stop` returns true
    // (checked on every wake-up); returns the version then.
    template <class Stop>
    std::uint64_t waitForChange(std::uint64_t seen, Stop stop) const
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return version_ != seen || stop(); });
        return version_;
    }
    void wakeAll() const;

    void setLink(bool connected, const std::string& text);
    void setController(const std::string& controller);
    void setModel(int robotType, const zarn_robot_namespace::RobotDhPara& dh);
    void setJoints(const zarn_robot_namespace::wayPoint_S& waypoint);
    void setPolled(int robotState, int workMode, const zarn_robot_namespace::RobotDiagnosis& diagnosis);
    void setUserIo(std::vector<IoPoint> inputs, std::vector<IoPoint> outputs);
    void addEvent(EventRecord event);

private:
    void touch();        // caller holds mutex_
    void touchStatus();  // caller holds mutex_

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    ViewState state_;
    std::uint64_t version_ = 0;
};

}  // namespace zarnview
