// The view's feed in-process: thinning to the frame rate without losing the
// last value, parts sent only when they change, events kept, and messages
// that stay valid JSON whatever the controller sends; the options.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <nlohmann/json.hpp>

#include "live_state.h"
#include "options.h"
#include "state_feed.h"
#include "state_json.h"

namespace zr = zarn_robot_namespace;
using namespace zarnview;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

namespace {

zr::wayPoint_S waypointWithJoint1(double q1)
{
    // Only joint 1 is non-zero. w = 1 gives the identity quaternion, so the orientation is a valid
    // unit one.
    zr::wayPoint_S w{};
    w.jointpos[0] = q1;
    w.orientation.w = 1;
    return w;
}

double joint1Of(const FeedFrame& frame)
{
    const auto state = nlohmann::json::parse(*frame.state);
    // NaN when the joints are null, so a comparison with kPushes is false rather than throwing.
    return state["joints"].is_null() ? std::numeric_limits<double>::quiet_NaN() : state["joints"][0].get<double>();
}

TEST(ViewFeedCore, ThinsAKilohertzStreamAndKeepsTheLastValue)
{
    LiveState live;
    PageConfig config;
    config.maxRate = 60;
    StateFeed feed(live, config);
    feed.start();

    std::atomic<bool> done{false};
    // Joint 1 carries the push number, so 1000 marks the last push. The 1 ms sleeps stretch the
    // stream over at least a second.
    constexpr int kPushes = 1000;
    const auto start = Clock::now();
    std::thread controller([&] {
        for (int i = 1; i <= kPushes; ++i) {
            live.setJoints(waypointWithJoint1(i));
            std::this_thread::sleep_for(Millis(1));
        }
        done = true;
    });

    int frames = 0;
    // Starts from the current frame number so the frame already published is not counted.
    std::uint64_t last = feed.latest().frame;
    FeedFrame frame;
    while (!done.load()) {
        // The 200 ms timeout lets the loop recheck done when no frame arrives.
        if (feed.waitNewer(last, frame, Millis(200))) {
            ++frames;
            last = frame.frame;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    controller.join();

    // A bound of two frames of slack over maxRate. A 1.2 s run allows at most 74 frames.
    EXPECT_LE(frames, 60 * seconds + 2) << "over " << seconds << " s";
    // At least a few frames, so the feed is shown to publish during the stream at all.
    EXPECT_GE(frames, 5);
    // The last push is published, however the frames fell.
    bool sawLast = false;
    const auto deadline = Clock::now() + Millis(2000);
    while (!sawLast && Clock::now() < deadline) {
        if (feed.waitNewer(last, frame, Millis(200))) {
            last = frame.frame;
        }
        // Reads latest() rather than frame, so the check holds even when waitNewer timed out
        // because the final frame was already taken.
        sawLast = joint1Of(feed.latest()) == kPushes;
    }
    EXPECT_TRUE(sawLast) << "last frame shows joint 1 = " << joint1Of(feed.latest());
    feed.stop();
}

TEST(ViewFeedCore, PublishesNothingWhileNothingChangesAndWakesWaitersOnStop)
{
    LiveState live;
    StateFeed feed(live, PageConfig{});
    feed.start();
    const std::uint64_t first = feed.latest().frame;
    FeedFrame frame;
    // With no change in live state, waitNewer times out after 300 ms and the frame number stays
    // the same.
    EXPECT_FALSE(feed.waitNewer(first, frame, Millis(300)));
    EXPECT_EQ(feed.latest().frame, first);

    std::thread stopper([&] {
        std::this_thread::sleep_for(Millis(100));
        feed.stop();
    });
    const auto before = Clock::now();
    // stop() from the other thread after 100 ms must end this 10 s wait early with false.
    EXPECT_FALSE(feed.waitNewer(first, frame, Millis(10000)));
    EXPECT_LT(Clock::now() - before, Millis(5000));
    EXPECT_TRUE(feed.stopped());
    stopper.join();
}

TEST(ViewFeedCore, ModelEventsAndStatusTravelOnlyWhenTheyChange)
{
    LiveState live;
    StateFeed feed(live, PageConfig{});
    feed.start();
    const FeedFrame initial = feed.latest();
    ASSERT_TRUE(initial.model && initial.events && initial.status && initial.state);

    // Fails the test when no newer frame comes within 3 s, and returns the frame either way.
    const auto next = [&](std::uint64_t after) {
        FeedFrame frame;
        EXPECT_TRUE(feed.waitNewer(after, frame, Millis(3000)));
        return frame;
    };
    live.setJoints(waypointWithJoint1(0.5));
    const FeedFrame joints = next(initial.frame);
    // A joint change leaves the change counters for model, events and status equal. Only the part
    // that changed gets a higher counter below.
    EXPECT_EQ(joints.modelChanged, initial.modelChanged);
    EXPECT_EQ(joints.eventsChanged, initial.eventsChanged);
    EXPECT_EQ(joints.statusChanged, initial.statusChanged);

    zr::RobotDhPara dh{0.408, 0.376, 0.0985, 0.1215, 0.1025, 0.094};
    live.setModel(3, dh);
    const FeedFrame model = next(joints.frame);
    EXPECT_GT(model.modelChanged, joints.modelChanged);
    EXPECT_EQ(nlohmann::json::parse(*model.model)["robotType"], 3);

    EventRecord event;
    event.type = zr::RobotEvent_startupDone;
    event.code = 2;
    event.text = "Robot startup done.";
    live.addEvent(event);
    const FeedFrame events = next(model.frame);
    EXPECT_GT(events.eventsChanged, model.eventsChanged);
    EXPECT_EQ(events.modelChanged, model.modelChanged);

    live.setLink(false, "connection lost, reconnecting");
    const FeedFrame status = next(events.frame);
    EXPECT_GT(status.statusChanged, events.statusChanged);
    const auto link = nlohmann::json::parse(*status.status)["link"];
    EXPECT_FALSE(link["connected"].get<bool>());
    EXPECT_EQ(link["text"], "connection lost, reconnecting");
    feed.stop();
}

TEST(ViewFeedCore, ALostLinkStopsTheCountersAndForgetsTheRobotState)
{
    LiveState live;
    StateFeed feed(live, PageConfig{});
    feed.start();
    live.setLink(true, "connected");
    live.setPolled(zr::RobotRunning, zr::RobotModeSimulator, zr::RobotDiagnosis{});
    // Pushes for longer than the rate window, so that the rates are measured.
    FeedFrame frame = feed.latest();
    const auto until = Clock::now() + Millis(1300);
    // Each push changes joint 1 by i·1e-3, so every push is a change. At 5 ms per push over 1.3 s,
    // the rate window is filled well beyond 10 pushes per second.
    for (int i = 1; Clock::now() < until; ++i) {
        live.setJoints(waypointWithJoint1(i * 1e-3));
        std::this_thread::sleep_for(Millis(5));
    }
    ASSERT_TRUE(feed.waitNewer(frame.frame, frame, Millis(3000)));
    const auto rates = [](const FeedFrame& f) { return nlohmann::json::parse(*f.state)["rates"]; };
    const auto robot = [](const FeedFrame& f) { return nlohmann::json::parse(*f.status)["robot"]; };
    ASSERT_GT(rates(frame)["jointPushes"].get<double>(), 10.0);
    EXPECT_EQ(robot(frame)["stateName"], "running");

    // The link goes: no push will come to bring the rates down.
    live.setLink(false, "connection lost, reconnecting");
    const auto lost = Clock::now();
    // Losing the link publishes a frame by itself, within a second. The rates drop to 0, the robot
    // status becomes null, and the joints stay.
    ASSERT_TRUE(feed.waitNewer(frame.frame, frame, Millis(3000)));
    EXPECT_LT(Clock::now() - lost, Millis(1000)) << "shown at once, not after a rate window";
    EXPECT_EQ(rates(frame)["jointPushes"].get<double>(), 0.0);
    EXPECT_EQ(rates(frame)["frames"].get<double>(), 0.0);
    EXPECT_TRUE(robot(frame).is_null()) << "the last answer is not shown as current";
    EXPECT_FALSE(nlohmann::json::parse(*frame.state)["joints"].is_null()) << "the last pose stays drawn";
    feed.stop();
}

TEST(ViewFeedCore, KeepsTheLastTwentyEventsInOrder)
{
    LiveState live;
    // 25 events against the 20 kept: count reports all 25, the first 5 are dropped, so the first
    // kept is event 6, type 1006, and the last is event 25.
    for (int i = 1; i <= 25; ++i) {
        EventRecord event;
        event.type = 1000 + i;
        event.text = "event " + std::to_string(i);
        live.addEvent(event);
    }
    ViewState state;
    live.update(state);
    const auto message = nlohmann::json::parse(eventsJson(state));
    EXPECT_EQ(message["count"], 25);
    ASSERT_EQ(message["events"].size(), LiveState::kEventsKept);
    EXPECT_EQ(message["events"][0]["type"], 1006);
    EXPECT_EQ(message["events"][19]["text"], "event 25");
}

TEST(ViewFeedCore, MessagesStayValidJsonWhateverTheControllerSends)
{
    LiveState live;
    EventRecord event;
    event.type = 2001;
    // Mixes invalid UTF-8 bytes, quotes, a backslash and a newline, all of which must survive JSON
    // encoding.
    event.text = std::string("bad \xff\xfe utf-8 \"quoted\" \\ \n\x01", 25);
    live.addEvent(event);
    zr::wayPoint_S w = waypointWithJoint1(std::numeric_limits<double>::quiet_NaN());
    live.setJoints(w);
    ViewState state;
    live.update(state);

    // With exceptions off, invalid JSON gives a discarded value instead of throwing, so the test
    // can assert on it.
    const auto events = nlohmann::json::parse(eventsJson(state), nullptr, false);
    ASSERT_FALSE(events.is_discarded());
    const std::string text = events["events"][0]["text"];
    EXPECT_NE(text.find("\xef\xbf\xbd"), std::string::npos) << "invalid bytes become U+FFFD";
    EXPECT_NE(text.find("\"quoted\""), std::string::npos);
    EXPECT_EQ(events["events"][0]["name"], "hardware event");

    const auto frame = nlohmann::json::parse(stateJson(state, FeedRates{}, 1, 0), nullptr, false);
    ASSERT_FALSE(frame.is_discarded());
    EXPECT_TRUE(frame["joints"][0].is_null()) << "a NaN angle is sent as null";
}

TEST(ViewOptions, ListenAddressesStayOnLoopbackUnlessAsked)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // A bare number is a port and a bare address keeps the default port. localhost maps to
    // 127.0.0.1. A host name, port 65536, an empty port or an empty string are refused.
    const Case cases[] = {
        {"8081", true, "127.0.0.1", 8081},
        {"127.0.0.2:0", true, "127.0.0.2", 0},
        {"localhost:9000", true, "127.0.0.1", 9000},
        {"0.0.0.0:8080", true, "0.0.0.0", 8080},
        {"10.1.2.3", true, "10.1.2.3", 8080},
        {"example.com:80", false, "127.0.0.1", 8080},
        {"127.0.0.1:65536", false, "127.0.0.1", 8080},
        {"127.0.0.1:", false, "127.0.0.1", 8080},
        {"", false, "127.0.0.1", 8080},
    };
    for (const Case& c : cases) {
        // Preset to the defaults so the refused rows can be shown to leave host and port
        // unchanged.
        std::string host = "127.0.0.1";
        int port = 8080;
        EXPECT_EQ(parseListen(c.text, host, port), c.ok) << c.text;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    EXPECT_TRUE(isLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(isLoopbackHost("127.9.9.9"));
    EXPECT_FALSE(isLoopbackHost("0.0.0.0"));
    EXPECT_FALSE(isLoopbackHost("192.168.1.10"));
}

TEST(ViewOptions, CommandLine)
{
    const auto parse = [](std::vector<std::string> args, Options& options, std::string& error) {
        std::vector<char*> argv = {const_cast<char*>("zarn-view")};
        // args is taken by value and outlives the call, so the char pointers into it stay valid.
        for (auto& a : args)
            argv.push_back(&a[0]);
        return parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    };
    Options options;
    std::string error;
    ASSERT_TRUE(parse({"--host", "192.168.1.10", "--port=8899", "--listen", "0", "--allow-control", "--tool",
                       "0,0,0.15", "--max-rate", "30"},
                      options, error))
        << error;
    EXPECT_EQ(options.controllerHost, "192.168.1.10");
    EXPECT_EQ(options.listenHost, "127.0.0.1");
    EXPECT_EQ(options.listenPort, 0);
    EXPECT_TRUE(options.allowControl);
    EXPECT_DOUBLE_EQ(options.tool[2], 0.15);
    EXPECT_EQ(options.maxRate, 30);
    EXPECT_FALSE(options.tokenForViewing);
    EXPECT_TRUE(options.tokenFile.empty());
    // Reuses the same Options, so only the token fields are checked after the second parse.
    ASSERT_TRUE(parse({"--token-file=/etc/zarn/token", "--token-for-viewing"}, options, error)) << error;
    EXPECT_EQ(options.tokenFile, "/etc/zarn/token");
    EXPECT_TRUE(options.tokenForViewing);

    // Max rate 61 and 0 are refused while 30 passes. The tool needs exactly three numbers. A host
    // name is refused for --host. Port 0, values given to plain flags, options missing their value
    // and the unknown --launch are refused too.
    const std::vector<std::vector<std::string>> refused = {
        {"--max-rate", "61"}, {"--max-rate", "0"}, {"--tool", "0,0"}, {"--tool", "0,0,0,0"}, {"--tool", "a,b,c"},
        {"--host", "robot.local"}, {"--port", "0"}, {"--allow-control=yes"}, {"--listen"}, {"--launch"},
        {"--token-file"}, {"--token-file="}, {"--token-for-viewing=1"},
    };
    for (const auto& args : refused) {
        Options o;
        std::string e;
        EXPECT_FALSE(parse(args, o, e)) << args[0];
        // Every refusal must also set an error message.
        EXPECT_FALSE(e.empty());
    }
}

}  // namespace
