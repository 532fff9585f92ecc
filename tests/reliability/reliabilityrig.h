/*
 * Provides the reliability suites with a login script for a fake controller, a frame builder for
 * end-speed pushes, a thread-safe callback recorder, a strided parallel runner and a median
 * helper. The recorder hooks onto a facade or a controller link by registering its static
 * trampolines with itself as the user pointer. Every trampoline goes through update, which changes
 * state under one mutex and then wakes waiters on a condition variable. Tests read that state
 * through locked getters, or block in waitFor until a predicate over those getters holds. Calling
 * markLoggedOut before a logout makes every later callback count toward afterLogout, and reset
 * clears everything between phases.
 */
#ifndef ZARN_TEST_RELIABILITYRIG_H
#define ZARN_TEST_RELIABILITYRIG_H

// Shared pieces of the reliability suites: a recorder of everything the
// application is called with (and of anything that arrives after it logged
// out), the script a fake controller needs for a login, and a few helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "communication/robotcontrolservices.h"
#include "fakecontroller.h"
#include "serviceinterface.h"
#include "wiremessages.h"

namespace zarn_reliability {

namespace zr = zarn_robot_namespace;
using namespace std::chrono_literals;
using zarn_test::Bytes;
using zarn_test::FakeController;
typedef std::chrono::steady_clock Clock;

const int kLogin = 0;
const int kJoint6Flag = 87;
const int kJoint1Flag = 125;
const int kEventPush = 2;
const int kJointStatusPush = 3;
const int kJointAnglePush = 7;
const int kEndSpeedPush = 11;
const int kMovepPush = 133;
const std::array<double, 6> kDh{0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094};

// What a controller must answer for a login to succeed.
inline void scriptLogin(FakeController& fake)
{
    // Each respond call sets the reply for one request type: the login reply carries kDh, and both
    // joint flag requests get general data holding one false flag.
    fake.respond(kLogin, zarn_test::loginAnswer(0, kDh));
    fake.respond(kJoint6Flag, zarn_test::generalData({}, {false}, 0));
    fake.respond(kJoint1Flag, zarn_test::generalData({}, {false}, 0));
    // Types 4, 5, 8, 9, 12 and 13 each get a plain result with code 0.
    for (int type : {4, 5, 8, 9, 12, 13}) fake.respond(type, zarn_test::commonResult(0));
}

// An end-speed push whose value (m/s) identifies it: the controller sends mm/s.
inline Bytes endSpeedPush(int millimetresPerSecond)
{
    // Building a burst from distinct values, such as 1000 + i, lets a test match each received
    // speed to the push it came from.
    return zarn_test::encodeFrame(kEndSpeedPush, zarn_test::generalData({millimetresPerSecond}));
}

// Records every callback of one facade or controller link.
class CallbackRecorder {
public:
    // Registers all five trampolines with this as the user pointer, so the recorder must outlive
    // any facade that can still call them.
    void attach(ServiceInterface& robot)
    {
        robot.robotServiceRegisterRobotEventInfoCallback(&CallbackRecorder::onEvent, this);
        robot.robotServiceRegisterRealTimeJointStatusCallback(&CallbackRecorder::onJointStatus, this);
        robot.robotServiceRegisterRealTimeRoadPointCallback(&CallbackRecorder::onWaypoint, this);
        robot.robotServiceRegisterRealTimeEndSpeedCallback(&CallbackRecorder::onEndSpeed, this);
        robot.robotServiceRegisterMovepStepNumNotifyCallback(&CallbackRecorder::onMovep, this);
    }
    // The same five callbacks on the link, where the movep hook is the progress-notify service.
    void attach(RobotControlServices& link)
    {
        link.robotServiceRegisterRobotEventInfoCallbackService(&CallbackRecorder::onEvent, this);
        link.robotServiceRegisterRealTimeJointStatusCallbackService(&CallbackRecorder::onJointStatus, this);
        link.robotServiceRegisterRealTimeRoadPointCallbackService(&CallbackRecorder::onWaypoint, this);
        link.robotServiceRegisterRealTimeEndSpeedCallbackService(&CallbackRecorder::onEndSpeed, this);
        link.robotServiceRegisterMovepProgressNotifyCallbackService(&CallbackRecorder::onMovep, this);
    }

    // From here on every callback counts as one after logout.
    void markLoggedOut() { update([](CallbackRecorder& r) { r.m_loggedOut = true; }); }
    // Registrations stay in place; only the recorded data and the logged-out flag go back to their
    // start values.
    void reset()
    {
        update([](CallbackRecorder& r) {
            r.m_loggedOut = false;
            r.m_events.clear();
            r.m_endSpeeds.clear();
            r.m_jointStatus = r.m_waypoints = r.m_movep = r.m_afterLogout = 0;
        });
    }

    int disconnectEvents() const { return countEvents(zr::RobotEvent_socketDisconnected); }
    // Counts under the lock; disconnectEvents is this count for the socket-disconnected type.
    int countEvents(int type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count_if(m_events.begin(), m_events.end(),
                                              [type](const zr::RobotEventInfo& e) { return e.eventType == type; }));
    }
    // Returns a copy so callers can inspect it without holding the lock.
    std::vector<zr::RobotEventInfo> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<double> endSpeeds() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_endSpeeds;
    }
    int jointStatusCount() const { return readInt(m_jointStatus); }
    int waypointCount() const { return readInt(m_waypoints); }
    int movepCount() const { return readInt(m_movep); }
    int afterLogout() const { return readInt(m_afterLogout); }

    // `done` reads through the getters above; it is polled, never called under the lock.
    bool waitFor(const std::function<bool(const CallbackRecorder&)>& done, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (done(*this)) return true;
            // The predicate is checked once more before giving up, so a condition met just at the
            // deadline still returns true.
            if (Clock::now() >= deadline) return false;
            std::unique_lock<std::mutex> lock(m_mutex);
            // The wait is capped at 5 ms because a change made between the check and taking the
            // lock sends its notify to no one; such a miss costs one slice at most.
            m_changed.wait_for(lock, 5ms);
        }
    }
    bool waitForDisconnectEvents(int n, std::chrono::milliseconds timeout)
    {
        return waitFor([n](const CallbackRecorder& r) { return r.disconnectEvents() >= n; }, timeout);
    }
    bool waitForEndSpeeds(std::size_t n, std::chrono::milliseconds timeout)
    {
        return waitFor([n](const CallbackRecorder& r) { return r.endSpeeds().size() >= n; }, timeout);
    }

private:
    template <typename F>
    void update(F f)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            f(*this);
        }
        // The notify comes after the lock is released, so woken waiters do not block at once on
        // the mutex.
        m_changed.notify_all();
    }
    int readInt(const int& field) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return field;
    }
    // Runs only inside update, so both fields are read and written under m_mutex.
    void noteCall()
    {
        if (m_loggedOut) ++m_afterLogout;
    }

    static void onEvent(const zr::RobotEventInfo* event, void* self)
    {
        // The event is copied before locking so that the lambda holds its own value and the
        // critical section stays short.
        const zr::RobotEventInfo copy = *event;
        static_cast<CallbackRecorder*>(self)->update([&copy](CallbackRecorder& r) {
            r.noteCall();
            r.m_events.push_back(copy);
        });
    }
    static void onJointStatus(const zr::JointStatus*, int, void* self)
    {
        static_cast<CallbackRecorder*>(self)->update([](CallbackRecorder& r) {
            r.noteCall();
            ++r.m_jointStatus;
        });
    }
    static void onWaypoint(const zr::wayPoint_S*, void* self)
    {
        static_cast<CallbackRecorder*>(self)->update([](CallbackRecorder& r) {
            r.noteCall();
            ++r.m_waypoints;
        });
    }
    static void onEndSpeed(double speed, void* self)
    {
        static_cast<CallbackRecorder*>(self)->update([speed](CallbackRecorder& r) {
            r.noteCall();
            r.m_endSpeeds.push_back(speed);
        });
    }
    static void onMovep(int, void* self)
    {
        static_cast<CallbackRecorder*>(self)->update([](CallbackRecorder& r) {
            r.noteCall();
            ++r.m_movep;
        });
    }

    // Declared mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_loggedOut = false;
    std::vector<zr::RobotEventInfo> m_events;
    std::vector<double> m_endSpeeds;
    int m_jointStatus = 0;
    int m_waypoints = 0;
    int m_movep = 0;
    int m_afterLogout = 0;
};

// Runs job(i) for i in [0, count) on `workers` threads, each index once.
inline void forEachInParallel(int count, int workers, const std::function<void(int worker, int index)>& job)
{
    // Indices are strided: with count 10 and 3 workers, worker 0 runs 0, 3, 6, 9, worker 1 runs 1,
    // 4, 7, and worker 2 runs 2, 5, 8. If workers is zero or less, nothing runs.
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([w, workers, count, &job] {
            for (int i = w; i < count; i += workers) job(w, i);
        });
    // Joining before returning keeps the captured reference to job valid for every thread.
    for (auto& t : threads) t.join();
}

// Sorts a copy and takes the upper middle: for four values it returns the third smallest, and
// empty input gives zero.
template <typename Duration>
Duration median(std::vector<Duration> values)
{
    if (values.empty()) return Duration(0);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace zarn_reliability

#endif  // ZARN_TEST_RELIABILITYRIG_H
