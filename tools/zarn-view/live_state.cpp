/*
 * Holds the one ViewState that controller-side threads write and the feed reads. Each setter
 * changes state_ under mutex_, bumps version_ (and statusVersion for status parts), and notifies
 * changed_ after releasing the lock. Readers block in waitForChange until version_ moves, then
 * call update to copy only the parts whose counters changed.
 */
#include "live_state.h"

#include <algorithm>
#include <chrono>

namespace zarnview {

std::int64_t wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Each section is compared by its own counter. A reader at statusVersion 7 while state_ is also at
// 7 skips the status, IO vectors included; joints are always copied. The version returned is read
// under the same lock as the copy, so it matches the data.
std::uint64_t LiveState::update(ViewState& into) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (into.statusVersion != state_.statusVersion) {
        into.statusVersion = state_.statusVersion;
        into.connected = state_.connected;
        into.linkText = state_.linkText;
        into.controller = state_.controller;
        into.havePoll = state_.havePoll;
        into.robotState = state_.robotState;
        into.workMode = state_.workMode;
        into.powered = state_.powered;
        into.brakesHeld = state_.brakesHeld;
        into.powerVoltage = state_.powerVoltage;
        into.powerCurrent = state_.powerCurrent;
        into.endSpeed = state_.endSpeed;
        into.userInputs = state_.userInputs;
        into.userOutputs = state_.userOutputs;
    }
    if (into.modelVersion != state_.modelVersion) {
        into.modelVersion = state_.modelVersion;
        into.haveModel = state_.haveModel;
        into.robotType = state_.robotType;
        into.dh = state_.dh;
    }
    if (into.eventCount != state_.eventCount) {
        into.eventCount = state_.eventCount;
        into.events = state_.events;
    }
    into.haveJoints = state_.haveJoints;
    into.joints = state_.joints;
    into.flangePos = state_.flangePos;
    into.flangeOri = state_.flangeOri;
    into.jointPushes = state_.jointPushes;
    return version_;
}

std::uint64_t LiveState::version() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

// The empty lock waits for any waiter that is between checking its predicate and sleeping, so this
// notify cannot fall between the two and be missed.
void LiveState::wakeAll() const
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
    }
    changed_.notify_all();
}

void LiveState::touch()
{
    ++version_;
}

// Also bumps statusVersion, so update copies the status section again.
void LiveState::touchStatus()
{
    ++state_.statusVersion;
    ++version_;
}

void LiveState::setLink(bool connected, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An unchanged link report returns without bumping any version, so it wakes no reader.
        if (state_.connected == connected && state_.linkText == text)
            return;
        state_.connected = connected;
        state_.linkText = text;
        // Without a link the polled state is not known any more: the page
        // shows it as unknown instead of the last answer as if it were current.
        if (!connected)
            state_.havePoll = false;
        touchStatus();
    }
    // Notifying after unlocking means woken readers do not block at once on the mutex.
    changed_.notify_all();
}

void LiveState::setController(const std::string& controller)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.controller = controller;
        touchStatus();
    }
    changed_.notify_all();
}

void LiveState::setModel(int robotType, const zarn_robot_namespace::RobotDhPara& dh)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.haveModel = true;
        // Counts every call, even one with the same model, so readers copy the model again.
        ++state_.modelVersion;
        state_.robotType = robotType;
        state_.dh = dh;
        touch();
    }
    changed_.notify_all();
}

void LiveState::setJoints(const zarn_robot_namespace::wayPoint_S& waypoint)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.haveJoints = true;
        std::copy(waypoint.jointpos, waypoint.jointpos + 6, state_.joints.begin());
        state_.flangePos = waypoint.cartPos;
        state_.flangeOri = waypoint.orientation;
        ++state_.jointPushes;
        touch();
    }
    changed_.notify_all();
}

void LiveState::setPolled(int robotState, int workMode, const zarn_robot_namespace::RobotDiagnosis& diagnosis)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.havePoll = true;
        state_.robotState = robotState;
        state_.workMode = workMode;
        state_.powered = diagnosis.armPowerStatus;
        state_.brakesHeld = diagnosis.brakeStuats;
        state_.powerVoltage = diagnosis.armPowerVoltage;
        state_.powerCurrent = diagnosis.armPowerCurrent;
        state_.endSpeed = diagnosis.robotEndSpeed;
        touchStatus();
    }
    changed_.notify_all();
}

void LiveState::setUserIo(std::vector<IoPoint> inputs, std::vector<IoPoint> outputs)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.userInputs = std::move(inputs);
        state_.userOutputs = std::move(outputs);
        touchStatus();
    }
    changed_.notify_all();
}

// Keeps the newest kEventsKept events, while eventCount goes on counting. After 25 events the
// deque holds events 6 to 25 and eventCount is 25.
void LiveState::addEvent(EventRecord event)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.events.push_back(std::move(event));
        while (state_.events.size() > kEventsKept)
            state_.events.pop_front();
        ++state_.eventCount;
        touch();
    }
    changed_.notify_all();
}

}  // namespace zarnview
