#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "live_state.h"
#include "options.h"
#include "serviceinterface.h"

namespace zarnview {

enum class MoveCommand { Pause, Continue, Stop };

// The controller side: logs in through the library, keeps the live state fed
// from the pushes, the robot events and a periodic poll, and logs in again
// whenever the connection is lost.
class ControllerLink {
public:
    ControllerLink(const Options& options, LiveState& live);
    ~ControllerLink();
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;

    void start();
    void stop();

    // Pause, continue or stop the current move; the library's code. Callable
    // from any thread but never from a library callback.
    int moveControl(MoveCommand command);
    std::string errorText(int code);
    // The text of a code the calling thread just got, with the controller's
    // own reason when it refused the request.
    std::string resultText(int code);

    // A short call of the facade while logged in, never during a login or
    // logout; 10004 when not connected. Not from a library callback.
    int withSession(const std::function<int(ServiceInterface&)>& call);
    // The facade itself, for blocking moves that must not hold a login or
    // logout back: a logout ends them with 10004.
    ServiceInterface& facade() { return robot_; }
    // Logged in and not known to be lost; from any thread.
    bool linkUp() const { return linkUp_.load() && !lostReported_.load(); }

private:
    // Library callbacks: they run on the library's receive and event
    // threads, so they only copy into the live state and return.
    static void onWaypoint(const zarn_robot_namespace::wayPoint_S* waypoint, void* self);
    static void onEvent(const zarn_robot_namespace::RobotEventInfo* event, void* self);
    static void onLibraryLog(zarn_robot_namespace::LOG_LEVEL level, const char* text, void* self);

    void run();
    bool login();
    // False when the connection is gone (or has stopped answering).
    bool poll();
    void dropConnection(const std::string& why);
    // Sleeps `ms` unless stopped or a lost connection is reported first.
    void pause(int ms);
    void report(const std::string& line);

    const Options options_;
    const std::string controller_;
    LiveState& live_;

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> lostReported_{false};

    std::mutex sessionMutex_;  // login and logout against move control
    bool connected_ = false;   // written under sessionMutex_
    std::atomic<bool> linkUp_{false};
    int silentPolls_ = 0;      // consecutive polls without an answer
    std::string lastReport_;

    std::thread thread_;
    // Last member: destroyed first, so no callback can outlive what it writes.
    ServiceInterface robot_;
};

}  // namespace zarnview
