// events and watch: streams that run until Ctrl-C, a count or a duration,
// and with --reconnect survive a lost connection.
#include <chrono>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>

#include "commands.h"
#include "format.h"
#include "numbers.h"

namespace zarnctl {

namespace zr = zarn_robot_namespace;

namespace {

using Clock = Waiter::Clock;

// Implements the events and watch commands, which stream until Ctrl-C, a count or a duration.
// Bounds combines those three limits, and survive reports a lost connection, throwing without
// --reconnect and otherwise logging in again. For events, a library callback queues each event
// into EventFeed under the Waiter's mutex and wakes the loop, which pops and prints them. For
// watch, WatchFeed keeps the latest pushed waypoint and end speed; a fixed-rate loop samples them,
// falls back to a joint read and forward kinematics when nothing new was pushed, and prints a
// redrawn block on a terminal or one stream line per sample. In both commands a local Unregister
// removes the callbacks on every way out, including exceptions.
struct StreamOptions {
    int count = 0;  // 0: no bound
    std::string duration;
    bool reconnect = false;
};

// Binds the flags to options by reference, so options must outlive parsing; the caller keeps it in
// a shared_ptr.
void addStreamFlags(CLI::App* cmd, StreamOptions& options, const std::string& what)
{
    // The range starts at 1, so the unbounded value 0 is reachable only by leaving --count out.
    cmd->add_option("--count", options.count, "stop after N " + what)->check(CLI::Range(1, 1000000000));
    cmd->add_option("--duration", options.duration, "stop after S seconds");
    cmd->add_flag("--reconnect", options.reconnect,
                  "after a lost connection, log in again (backoff 0.5 s doubling to 5 s) and go on");
}

// When the stream ends: Ctrl-C, the duration, or the count.
class Bounds {
public:
    // The duration becomes a deadline in microseconds from now, e.g. 2.5 s gives 2500000 µs;
    // without one the deadline stays at the clock's maximum and timeLeft is always true.
    Bounds(const StreamOptions& options, Waiter& waiter) : options_(options), waiter_(waiter)
    {
        if (!options.duration.empty())
            deadline_ = Clock::now() + std::chrono::microseconds(static_cast<long long>(
                                           parseSeconds(options.duration, "--duration") * 1e6));
    }
    bool interrupted() const { return waiter_.interrupts() > 0; }
    bool timeLeft() const { return Clock::now() < deadline_; }
    bool keepGoing() const { return !interrupted() && timeLeft(); }
    // A count of 0 is never reached, so an unset --count never ends the stream.
    bool countReached(long done) const { return options_.count > 0 && done >= options_.count; }
    Clock::time_point deadline() const { return deadline_; }

private:
    // Held by reference, so the options passed in must outlive the Bounds.
    const StreamOptions& options_;
    Waiter& waiter_;
    Clock::time_point deadline_ = Clock::time_point::max();
};

// Formats the current UTC time with millisecond precision and a trailing Z; the milliseconds come
// from the remainder of the epoch time in ms.
std::string utcNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return text;
}

// Named codes come first, so 1300 gets its own name before the range checks; other codes from 1001
// to 1300 become controller-event, 2001 to 2999 hardware-event, and the rest event.
const char* eventName(int type)
{
    switch (type) {
    case zr::RobotEvent_moveControlDoneA:
    case zr::RobotEvent_moveControlDoneB: return "move-control-done";
    case zr::RobotEvent_startupDone: return "startup-done";
    case zr::RobotEvent_shutdownDone: return "shutdown-done";
    case zr::RobotEvent_atTrackTargetPos: return "at-target";
    case zr::RobotEvent_controllerAbnormal: return "controller-abnormal";
    case zr::RobotEvent_socketDisconnected: return "disconnected";
    case zr::RobotEvent_handShakeSucc: return "handshake-succeeded";
    case zr::RobotEvent_handShakeFailed: return "handshake-failed";
    case zr::RobotEvent_initIkParam: return "init-ik-param";
    case zr::RobotEvent_pauseDone: return "pause-done";
    case zr::RobotEvent_continueDone: return "continue-done";
    case 1300: return "motion-stopped";
    default: break;
    }
    if (type > 1000 && type <= 1300) return "controller-event";
    if (type > 2000 && type <= 2999) return "hardware-event";
    return "event";
}

// Reports a lost connection; with --reconnect logs in again. False when the
// stream is to end (Ctrl-C or the duration during the reconnect).
bool survive(Context& ctx, const StreamOptions& options, const Bounds& bounds, Waiter& waiter,
             const std::string& step)
{
    // The lost notice is printed first, so it appears whether the stream then ends or reconnects.
    ctx.out().streamItem(Json{{"kind", "connection"}, {"state", "lost"}, {"time", utcNow()}},
                         "-- connection to " + ctx.endpoint() + " lost" + (options.reconnect ? ", reconnecting" : ""));
    // Without --reconnect the stream ends with a disconnection failure named by step.
    if (!options.reconnect) throw ctx.failure(zr::ErrCode_SocketDisconnect, step);
    // The reconnect gives up, returning false, as soon as Ctrl-C or the deadline stops keepGoing.
    if (!ctx.reconnect([&bounds] { return bounds.keepGoing(); }, waiter)) return false;
    ctx.out().streamItem(Json{{"kind", "connection"}, {"state", "restored"}, {"time", utcNow()}},
                         "-- connection to " + ctx.endpoint() + " restored");
    return true;
}

/* ---------- events ---------- */

class EventFeed {
public:
    explicit EventFeed(Waiter& waiter) : waiter_(waiter) {}

    // Runs on the library's event thread: queue and return.
    static void onEvent(const zr::RobotEventInfo* event, void* self)
    {
        auto* feed = static_cast<EventFeed*>(self);
        {
            std::lock_guard<std::mutex> lock(feed->waiter_.mutex());
            feed->events_.push_back(*event);
        }
        feed->waiter_.notify();
    }

    bool empty() const { return events_.empty(); }  // under waiter.mutex()
    // Takes the lock itself, so the loop can call it outside the wait.
    bool pop(zr::RobotEventInfo& event)
    {
        std::lock_guard<std::mutex> lock(waiter_.mutex());
        if (events_.empty()) return false;
        event = events_.front();
        events_.pop_front();
        return true;
    }

private:
    Waiter& waiter_;
    std::deque<zr::RobotEventInfo> events_;
};

int runEvents(Context& ctx, const StreamOptions& options)
{
    Waiter waiter(ctx.interrupts());
    const Bounds bounds(options, waiter);
    EventFeed feed(waiter);
    ServiceInterface& robot = ctx.robot();
    // Registered before login; Unregister, declared after feed, is destroyed before it, so the
    // callback is removed before the feed it points to goes away.
    robot.robotServiceRegisterRobotEventInfoCallback(&EventFeed::onEvent, &feed);
    struct Unregister {
        ServiceInterface& robot;
        ~Unregister() { robot.robotServiceRegisterRobotEventInfoCallback(nullptr, nullptr); }
    } unregister{robot};

    ctx.login();
    ctx.out().note("following robot events of " + ctx.endpoint() + " (Ctrl-C to stop)");
    long printed = 0;
    while (bounds.keepGoing() && !bounds.countReached(printed)) {
        // Sleeps until the deadline or until the feed holds an event.
        waiter.waitUntil(bounds.deadline(), [&feed] { return !feed.empty(); });
        zr::RobotEventInfo event;
        // The count is checked per event, so with --count 2 the loop stops after two even when
        // more are queued.
        while (!bounds.countReached(printed) && feed.pop(event)) {
            // The link's own status decides, as for watch: a disconnection
            // event that comes while connected belongs to an earlier link,
            // such as a login attempt of the reconnect that a controller
            // going down accepted and then closed.
            if (event.eventType == zr::RobotEvent_socketDisconnected && ctx.connected()) continue;
            const char* name = eventName(event.eventType);
            const std::string time = utcNow();
            const Json item{{"kind", "event"},  {"type", event.eventType},         {"name", name},
                            {"code", event.eventCode}, {"content", event.eventContent}, {"time", time}};
            const std::string line = time + "  event " + std::to_string(event.eventType) + " (" + name +
                                     ") code " + std::to_string(event.eventCode) + ": " + event.eventContent;
            if (!ctx.out().streamItem(item, line)) return kExitOk;  // the reader went away
            ++printed;
            // A printed disconnection event counts toward --count, then leads to survive, which
            // may throw, reconnect or end the stream.
            if (event.eventType == zr::RobotEvent_socketDisconnected &&
                !survive(ctx, options, bounds, waiter, "follow robot events"))
                return kExitOk;
        }
    }
    return kExitOk;
}

/* ---------- watch ---------- */

// The latest pushed joint angles and end speed; written on the library's
// receive thread, read by the sampling loop.
class WatchFeed {
public:
    explicit WatchFeed(Waiter& waiter) : waiter_(waiter) {}

    // Copies the whole waypoint and bumps a counter that take compares with what it last handed
    // out.
    static void onWaypoint(const zr::wayPoint_S* waypoint, void* self)
    {
        auto* feed = static_cast<WatchFeed*>(self);
        std::lock_guard<std::mutex> lock(feed->mutex_);
        feed->waypoint_ = *waypoint;
        ++feed->waypoints_;
    }
    static void onEndSpeed(double speed, void* self)
    {
        auto* feed = static_cast<WatchFeed*>(self);
        std::lock_guard<std::mutex> lock(feed->mutex_);
        feed->speed_ = speed;
        feed->haveSpeed_ = true;
    }
    // Only disconnection events matter here; the atomic flag needs no mutex, and the notify wakes
    // the sampling wait early.
    static void onEvent(const zr::RobotEventInfo* event, void* self)
    {
        auto* feed = static_cast<WatchFeed*>(self);
        if (event->eventType != zr::RobotEvent_socketDisconnected) return;
        feed->lost_.store(true);
        feed->waiter_.notify();
    }

    // The latest sample; `fresh` when a waypoint arrived since the last take.
    void take(zr::wayPoint_S& waypoint, bool& fresh, double& speed, bool& haveSpeed)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waypoint = waypoint_;
        fresh = waypoints_ != taken_;
        taken_ = waypoints_;
        speed = speed_;
        haveSpeed = haveSpeed_;
    }
    // Clears the flag, so one disconnection event wakes the loop only once.
    bool takeLost() { return lost_.exchange(false); }
    bool lostPending() const { return lost_.load(); }

private:
    Waiter& waiter_;
    std::mutex mutex_;
    zr::wayPoint_S waypoint_{};
    unsigned long waypoints_ = 0;
    unsigned long taken_ = 0;
    double speed_ = 0;
    bool haveSpeed_ = false;
    std::atomic<bool> lost_{false};
};

// Used after a reconnect, when the callbacks are still registered, to switch both pushes on again.
void switchPushesOn(ServiceInterface& robot)
{
    robot.robotServiceSetRealTimeRoadPointPush(true);
    robot.robotServiceSetRealTimeEndSpeedPush(true);
}

int runWatch(Context& ctx, const StreamOptions& options, int hz)
{
    Waiter waiter(ctx.interrupts());
    const Bounds bounds(options, waiter);
    WatchFeed feed(waiter);
    ServiceInterface& robot = ctx.robot();
    // Only the event callback is set before login; the push callbacks follow once logged in.
    robot.robotServiceRegisterRobotEventInfoCallback(&WatchFeed::onEvent, &feed);
    struct Unregister {
        ServiceInterface& robot;
        ~Unregister()
        {
            robot.robotServiceRegisterRealTimeRoadPointCallback(nullptr, nullptr);
            robot.robotServiceRegisterRealTimeEndSpeedCallback(nullptr, nullptr);
            robot.robotServiceRegisterRobotEventInfoCallback(nullptr, nullptr);
        }
    } unregister{robot};
    ctx.login();
    // Registering switches the pushes on (and off again at the end).
    robot.robotServiceRegisterRealTimeRoadPointCallback(&WatchFeed::onWaypoint, &feed);
    robot.robotServiceRegisterRealTimeEndSpeedCallback(&WatchFeed::onEndSpeed, &feed);

    ctx.out().note("watching " + ctx.endpoint() + " at " + std::to_string(hz) + " Hz (Ctrl-C to stop)");
    // Whole microseconds per sample, e.g. 10 Hz gives 100000 µs and 3 Hz gives 333333 µs,
    // truncated.
    const auto period = std::chrono::microseconds(1000000 / hz);
    const auto start = Clock::now();
    // The first sample after one period, so that pushes have arrived.
    auto next = start + period;
    // The in-place redraw is used only on a terminal without --json; otherwise every sample is its
    // own stream item.
    const bool inPlace = ctx.out().terminal() && !ctx.out().json();
    long samples = 0;
    while (bounds.keepGoing() && !bounds.countReached(samples)) {
        // Wakes at the next sample time, at the deadline if that is earlier, or early on a pending
        // disconnection.
        waiter.waitUntil(std::min(next, bounds.deadline()), [&feed] { return feed.lostPending(); });
        // Checked again after waking, so Ctrl-C or the deadline ends the stream without one more
        // sample.
        if (!bounds.keepGoing()) break;
        // The disconnection event only wakes the loop early; the link's own
        // status decides, so a late event never ends a restored connection.
        feed.takeLost();
        if (!ctx.connected()) {
            if (!survive(ctx, options, bounds, waiter, "watch")) return kExitOk;
            switchPushesOn(robot);
            // The schedule restarts from now, so the time spent reconnecting causes no burst of
            // catch-up samples.
            next = Clock::now() + period;
            continue;
        }
        zr::wayPoint_S wp{};
        bool fresh = false, haveSpeed = false;
        double speed = 0;
        feed.take(wp, fresh, speed, haveSpeed);
        if (!fresh) {
            // No push since the last sample (a controller that does not push,
            // or a slow rate): ask for the joints instead.
            zr::JointParam joints{};
            const int code = robot.robotServiceGetJointAngleInfo(joints);
            if (code == zr::ErrCode_SocketDisconnect) continue;  // handled at the top
            ctx.check(code, "read joint angles");
            // The fallback computes the flange pose from the joints just read, so wp has the same
            // shape as a pushed waypoint.
            ctx.check(robot.robotServiceRobotFk(joints.jointPos, 6, wp), "compute flange pose");
        }
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        Json item{{"kind", "sample"}, {"t", t}, {"joints", jointsJson(wp.jointpos)}, {"flange", poseJson(robot, wp)}};
        // The speed is null in JSON until the first end-speed push has arrived.
        item["end_speed_mps"] = haveSpeed ? Json(speed) : Json(nullptr);
        const std::string speedText = haveSpeed ? fixed(speed, 4) + " m/s" : "-";
        bool written = false;
        if (inPlace) {
            std::vector<std::string> lines{"t " + fixed(t, 2) + " s   sample " + std::to_string(samples + 1) +
                                           "   end speed " + speedText};
            for (const auto& line : jointsLines("joint angles", wp.jointpos)) lines.push_back(line);
            for (const auto& line : poseLines(robot, "flange pose (base frame)", wp)) lines.push_back(line);
            written = ctx.out().redraw(lines);
        } else {
            written = ctx.out().streamItem(item, "t " + fixed(t, 2) + " s  " + jointsInline(wp.jointpos) + "  " +
                                                     positionInline(wp) + "  v " + speedText);
        }
        // A write that fails ends the stream quietly with success, as events does when the reader
        // is gone.
        if (!written) return kExitOk;
        ++samples;
        next += period;
        // A loop that has fallen behind resumes from now instead of firing the missed samples back
        // to back.
        if (next < Clock::now()) next = Clock::now();
    }
    return kExitOk;
}

}  // namespace

void addStreamCommands(CLI::App& app, Registry& registry)
{
    CLI::App* events = app.add_subcommand("events", "print robot events as they arrive, until Ctrl-C or a bound");
    // Each command's options and rate live in shared_ptrs captured by its handler, so the flags
    // bound to them stay valid after registration.
    auto eventOptions = std::make_shared<StreamOptions>();
    addStreamFlags(events, *eventOptions, "events");
    Registry::example(events, "  zarnctl events\n  zarnctl events --count 2 --json\n  zarnctl events --reconnect");
    registry.on(events, [eventOptions](Context& ctx) { return runEvents(ctx, *eventOptions); });

    CLI::App* watch = app.add_subcommand(
        "watch", "live joint angles, flange pose and end speed (redrawn in place on a terminal)");
    auto watchOptions = std::make_shared<StreamOptions>();
    // The sampling rate defaults to 10 Hz and is limited to 1 to 100.
    auto hz = std::make_shared<int>(10);
    watch->add_option("--hz", *hz, "samples per second, 1-100")->check(CLI::Range(1, 100))->capture_default_str();
    addStreamFlags(watch, *watchOptions, "samples");
    Registry::example(watch, "  zarnctl watch\n  zarnctl watch --hz 50 --duration 10 --json > joints.jsonl");
    registry.on(watch, [watchOptions, hz](Context& ctx) { return runWatch(ctx, *watchOptions, *hz); });
}

}  // namespace zarnctl
