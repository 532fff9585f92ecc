/*
 * Feeds events into RobotControlServices::robotRealTimeEventProcess, mostly directly and once
 * through a FakeController socket, and checks what each type does. It covers which types are
 * queued as the end of a blocking move, which are logged as real-time events, which complete one
 * of the link's waits, and which reach the application callback. Delivered plays the application:
 * its callback runs on the library's event thread, so it appends under its mutex and notifies.
 * Tests then wait on the count with a 3 s bound rather than sleeping. The last test destroys a
 * link with events still queued and checks that no callback runs afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "communication/robotcontrolservices.h"
#include "fakecontroller.h"
#include "kinematics/ikfunc.h"
#include "logcapture.h"
#include "wiremessages.h"

using namespace zarn_test;
using namespace std::chrono_literals;
namespace zr = zarn_robot_namespace;

namespace {

struct Delivered {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<zr::RobotEventInfo> events;

    static void onEvent(const zr::RobotEventInfo* event, void* self)
    {
        auto* d = static_cast<Delivered*>(self);
        std::lock_guard<std::mutex> lock(d->mutex);
        // The event is copied into the vector, so the test reads its own record after the callback
        // returns.
        d->events.push_back(*event);
        d->changed.notify_all();
    }
    bool waitFor(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns false if fewer than n events arrive within 3 s, which turns a hang into a failed
        // assertion.
        return changed.wait_for(lock, 3s, [&] { return events.size() >= n; });
    }
    std::vector<int> types()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> out;
        for (const auto& e : events) out.push_back(e.eventType);
        return out;
    }
};

zr::RobotEventInfo event(int type, int code = 0, const std::string& content = "")
{
    // Code and content default to 0 and empty, which is all most cases need.
    zr::RobotEventInfo e;
    e.eventType = type;
    e.eventCode = code;
    e.eventContent = content;
    return e;
}

class EventsTest : public ::testing::Test {
protected:
    LogCapture log;
    RobotControlServices link;
    Delivered delivered;
};

TEST_F(EventsTest, MoveFinishSetAndRealTimeLog)
{
    struct Case {
        int type;
        bool endsMove;
        bool loggedRealTime;
    } cases[] = {
        {22, true, false},   {26, true, false},   {27, true, false},   {1001, true, true}, {1300, true, true},
        {1301, false, true}, {2001, true, true},  {2122, true, true},  {2123, false, true}, {2999, true, true},
        {3000, false, true}, {1000, false, false}, {21, false, false}, {0, false, false},
        {8, true, false},  // a collision ends a blocking move too
    };
    // From the table: 8, 22, 26 and 27 end a move without a real-time log line; 1001..1300 and
    // 2001..2122 and 2999 do both; 1301, 2123 and 3000 are logged only; 0, 21 and 1000 do neither.
    for (const auto& c : cases) {
        log.clear();
        link.robotRealTimeEventProcess(event(c.type, 0, "d"));
        // The queue is read under the mutex the library exposes for it, as a blocking move would
        // read it.
        std::lock_guard<std::mutex> lock(*link.getRobotMoveAtTrackTargetPosMutexPtr());
        EXPECT_EQ(link.frontToMoveFinishEventQueue(), c.endsMove ? c.type : zr::RobotEvent_none) << c.type;
        // Cleared after each case so one event cannot show up as the next case's result.
        link.clearMoveFinishEventQueue();
        EXPECT_EQ(log.contains("sdk log: real time event. type:" + std::to_string(c.type) + " desc:d"), c.loggedRealTime)
            << c.type;
        // Every event that ends a move is also logged as a motion disruption, and no other event
        // is.
        EXPECT_EQ(log.contains("sdk log: Event caused motion disruption. type:" + std::to_string(c.type) + " desc:d"),
                  c.endsMove)
            << c.type;
    }
}

TEST_F(EventsTest, UnwaitedMoveFinishStaysQueuedUntilCleared)
{
    link.robotRealTimeEventProcess(event(22));
    link.robotRealTimeEventProcess(event(26));
    std::lock_guard<std::mutex> lock(*link.getRobotMoveAtTrackTargetPosMutexPtr());
    // With no move waiting, the first ending event stays at the front and 26 does not replace it;
    // only the clear empties the queue.
    EXPECT_EQ(link.frontToMoveFinishEventQueue(), 22);
    link.clearMoveFinishEventQueue();
    EXPECT_EQ(link.frontToMoveFinishEventQueue(), zr::RobotEvent_none);
}

TEST_F(EventsTest, WaitsAreCompleted)
{
    auto completions = [](RobotControlServices::EventWait& w) {
        // Completion counts are read under each wait's own timed mutex, the same lock the event
        // handling takes.
        std::lock_guard<std::timed_mutex> lock(w.mutex);
        return w.completions;
    };
    link.robotRealTimeEventProcess(event(20, 7));
    // Event 20 completes the startup wait and stores its event code, here 7, as the startup
    // result.
    EXPECT_EQ(link.startupResult(), 7);
    EXPECT_EQ(completions(link.startupWait()), 1u);
    link.robotRealTimeEventProcess(event(21));
    EXPECT_EQ(completions(link.shutdownWait()), 1u);
    link.robotRealTimeEventProcess(event(35));
    EXPECT_TRUE(link.handshakeResult());
    link.robotRealTimeEventProcess(event(36));
    // Events 35 and 36 both complete the handshake wait, setting the result to true and false
    // respectively, so the count reaches 2.
    EXPECT_FALSE(link.handshakeResult());
    EXPECT_EQ(completions(link.handshakeWait()), 2u);
    link.robotRealTimeEventProcess(event(6));
    link.robotRealTimeEventProcess(event(44));
    EXPECT_EQ(completions(link.stopWait()), 2u);
    link.robotRealTimeEventProcess(event(45));
    EXPECT_EQ(completions(link.pauseWait()), 3u);
    link.robotRealTimeEventProcess(event(46));
    EXPECT_EQ(completions(link.continueWait()), 3u);
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    const std::string ready = lines[lines.size() - 2].second, done = lines.back().second;
    EXPECT_EQ(ready.rfind("sdk log: Ready to process ContinueDone event. id:", 0), 0u);
    EXPECT_EQ(done.rfind("sdk log: Process ContinueDone event finish. id:", 0), 0u);
    // The two lines around the ContinueDone handling end in the same id, compared as the text from
    // the last colon on.
    EXPECT_EQ(ready.substr(ready.rfind(':')), done.substr(done.rfind(':')));
}

TEST_F(EventsTest, PauseDoneGivesUpAfterItsBound)
{
    // Holding the pause wait's mutex on the test thread makes the library's timed lock fail.
    std::unique_lock<std::timed_mutex> held(link.pauseWait().mutex);
    const auto start = std::chrono::steady_clock::now();
    link.robotRealTimeEventProcess(event(45));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The call returns after the library's own bound, between 400 ms and 2 s, instead of blocking
    // while the mutex stays held.
    EXPECT_GE(waited, 400ms);
    EXPECT_LT(waited, 2000ms);
    EXPECT_EQ(log.levelOf("sdk log: The pauseDone mutex could not be locked before the specified timeout expired."), 3);
    // No completion is counted; completions is read without locking because this thread still
    // holds the mutex.
    EXPECT_EQ(link.pauseWait().completions, 0u);
}

TEST_F(EventsTest, Event42SwitchesJoint6FullTurn)
{
    struct Case {
        int code;
        bool enabled;
    } cases[] = {{1, true}, {0, false}, {5, true}, {-1, false}};
    for (const auto& c : cases) {
        // Event 42 sets the joint 6 full-turn flag from its code: 1 and 5 enable it, while 0 and
        // -1 disable it, so a negative code counts as off.
        link.robotRealTimeEventProcess(event(42, c.code));
        EXPECT_EQ(Ikfunc::joint6Rot360.load(), c.enabled) << c.code;
    }
    EXPECT_TRUE(log.contains("sdk log: init ik param success."));
}

TEST_F(EventsTest, ApplicationGetsEventsInOrderOnlyWhileRegistered)
{
    link.robotRealTimeEventProcess(event(22));  // not queued: no callback yet
    link.robotServiceRegisterRobotEventInfoCallbackService(&Delivered::onEvent, &delivered);
    // A mix of move-ending, log-only and setting events, all delivered after registration.
    for (int type : {2123, 2122, 1000, 42, 7}) link.robotRealTimeEventProcess(event(type, 1, "c"));
    ASSERT_TRUE(delivered.waitFor(5));
    // The short sleep lets any extra delivery land, so the exact list also shows that the earlier
    // 22 was never delivered late.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(delivered.types(), (std::vector<int>{2123, 2122, 1000, 42, 7}));
}

TEST_F(EventsTest, PushedEventAndPeerCloseReachTheApplication)
{
    FakeController fake;
    link.robotServiceRegisterRobotEventInfoCallbackService(&Delivered::onEvent, &delivered);
    link.setServerIP("127.0.0.1");
    link.setServerPort(fake.port());
    ASSERT_EQ(link.connectRobotServer(), 0);
    ASSERT_TRUE(fake.waitForClient(2s));
    // Frame type 2 is the Event command in the catalogue's numbering; its payload becomes event
    // 1005 with code 3 and content "hot".
    ASSERT_TRUE(fake.pushFrame(2, robotEvent(1005, 3, "hot")));
    ASSERT_TRUE(fake.pushFrame(2, hex("ff ff")));  // undecodable: logged and dropped
    // Closing the peer makes the library deliver event 27, "Server disconnected.", so exactly two
    // events arrive, and the undecodable frame is not one of them.
    fake.closeClient();
    ASSERT_TRUE(delivered.waitFor(2));
    std::lock_guard<std::mutex> lock(delivered.mutex);
    ASSERT_EQ(delivered.events.size(), 2u);
    EXPECT_EQ(delivered.events[0].eventType, 1005);
    EXPECT_EQ(delivered.events[0].eventCode, 3);
    EXPECT_EQ(delivered.events[0].eventContent, "hot");
    EXPECT_EQ(delivered.events[1].eventType, 27);
    EXPECT_EQ(delivered.events[1].eventCode, 0);
    EXPECT_EQ(delivered.events[1].eventContent, "Server disconnected.");
    EXPECT_TRUE(log.contains("sdk log: Resolve realtime robot event failed."));
}

TEST(EventsLifetime, DestroyedWithEventsInFlight)
{
    // A slow callback and a full queue at destruction: the event thread must
    // stop and be joined, so that when the destructor returns no callback is
    // still running and none starts later (under the sanitizers, nothing
    // touches freed memory either).
    struct Watch {
        std::mutex mutex;
        std::condition_variable condition;
        bool started = false;
        std::atomic<bool> inCallback{false};
        std::atomic<bool> linkGone{false};
        std::atomic<int> lateCalls{0};
    } watch;
    // Three rounds, each with a fresh link, so that a single lucky timing does not pass the test.
    for (int round = 0; round < 3; ++round) {
        watch.started = false;
        watch.linkGone = false;
        auto link = std::make_unique<RobotControlServices>();
        link->robotServiceRegisterRobotEventInfoCallbackService(
            [](const zr::RobotEventInfo*, void* arg) {
                auto* w = static_cast<Watch*>(arg);
                w->inCallback = true;
                if (w->linkGone) ++w->lateCalls;
                {
                    std::lock_guard<std::mutex> lock(w->mutex);
                    w->started = true;
                }
                w->condition.notify_all();
                std::this_thread::sleep_for(50ms);  // the slow application
                w->inCallback = false;
            },
            &watch);
        // Fifty events queue behind a 50 ms callback, so many are still pending when the link is
        // destroyed.
        for (int i = 0; i < 50; ++i) link->robotRealTimeEventProcess(event(7, i));
        {
            std::unique_lock<std::mutex> lock(watch.mutex);
            ASSERT_TRUE(watch.condition.wait_for(lock, 10s, [&] { return watch.started; }));
        }
        // After reset returns, no callback may be running, and linkGone makes any later callback
        // count as a late call.
        link.reset();
        watch.linkGone = true;
        EXPECT_FALSE(watch.inCallback);
    }
    EXPECT_EQ(watch.lateCalls, 0);
}

}  // namespace
