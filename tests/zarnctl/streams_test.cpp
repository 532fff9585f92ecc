// events and watch: bounded streams, one JSON object per line, Ctrl-C, and
// surviving a lost connection with --reconnect.
#include <gtest/gtest.h>

#include <atomic>

#include "zarnctl_harness.h"

using namespace ctltest;

namespace {

// How long to wait for a child process to announce it is ready.
constexpr Millis kReady{10000};

// Puts `--port N` before the arguments. It is used where the simulator is destroyed and rebuilt,
// so the port number must outlive any one Simulator.
std::vector<std::string> portArgs(int port, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--port", std::to_string(port)});
    return args;
}

// A controller going down: its port still takes connections and closes
// each at once, so that a login attempt connects and is then dropped.
class ClosingListener {
public:
    // Binds the loopback address on the given port. SO_REUSEADDR lets it take the port just left
    // by the destroyed simulator. listening_ stays false if bind or listen fails.
    explicit ClosingListener(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 8) == 0;
        // poll waits at most 50 ms, so stop_ is checked at least that often. Every accepted client
        // is closed at once and counted.
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) continue;
                ::close(client);
                accepted_.fetch_add(1);
            }
        });
    }
    // Stop and join the thread before closing the socket, so the thread never polls a closed
    // descriptor.
    ~ClosingListener()
    {
        stop_.store(true);
        thread_.join();
        ::close(fd_);
    }
    bool listening() const { return listening_; }
    int accepted() const { return accepted_.load(); }

private:
    int fd_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

TEST(ZarnctlEvents, CountTwoPrintsTheStartupEvents)
{
    Simulator sim;
    ASSERT_TRUE(sim.ready());
    // Started before `startup`, so the two events startup causes are the first two it sees.
    // `--count 2` then ends it with status 0.
    Child events(withBinary(sim.at({"--json", "events", "--count", "2"})));
    ASSERT_TRUE(events.waitForErr("following robot events", kReady)) << events.err();
    ASSERT_EQ(zarnctl(sim.at({"startup"})).status, 0);
    ASSERT_EQ(events.wait(Millis(20000)), 0) << events.err();
    Result r{0, events.out(), events.err()};
    const auto lines = r.jsonLines();
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["type"], 20);  // start-up done, with the state reached
    EXPECT_EQ(lines[0]["code"], 2);
    EXPECT_EQ(lines[0]["name"], "startup-done");
    // The second startup event has type 42.
    EXPECT_EQ(lines[1]["type"], 42);
    EXPECT_FALSE(lines[0]["time"].get<std::string>().empty());
}

TEST(ZarnctlEvents, EndsOnCtrlCOrItsDurationWithStatusZero)
{
    Simulator sim;
    ASSERT_TRUE(sim.ready());
    Child events(withBinary(sim.at({"events"})));
    ASSERT_TRUE(events.waitForErr("following robot events", kReady)) << events.err();
    ASSERT_EQ(zarnctl(sim.at({"handshake"})).status, 0);
    ASSERT_TRUE(events.waitForOut("handshake-succeeded", kReady)) << events.out();
    // Unlike a move, which exits with 130, a stream ends on Ctrl-C with status 0.
    events.signal(SIGINT);
    EXPECT_EQ(events.wait(Millis(10000)), 0) << events.err();

    // No controller activity during the 0.3 s, so nothing is printed and the run still ends with
    // 0.
    const Result bounded = zarnctl(sim.at({"events", "--duration", "0.3"}));
    EXPECT_EQ(bounded.status, 0) << bounded.err;
    EXPECT_TRUE(bounded.out.empty()) << bounded.out;
}

TEST(ZarnctlEvents, LostConnectionEndsWithStatusThreeUnlessReconnecting)
{
    // Held by unique_ptr so that reset() can destroy the simulator in the middle of the test.
    auto sim = std::make_unique<Simulator>();
    ASSERT_TRUE(sim->ready());
    const int port = sim->port();
    Child plain(withBinary(portArgs(port, {"--json", "events"})));
    // `--count 3` counts only events: the five lines checked below hold three events and two
    // connection notices.
    Child resilient(withBinary(portArgs(port, {"--json", "events", "--reconnect", "--count", "3"})));
    ASSERT_TRUE(plain.waitForErr("following robot events", kReady)) << plain.err();
    ASSERT_TRUE(resilient.waitForErr("following robot events", kReady)) << resilient.err();

    sim.reset();  // the controller goes away
    EXPECT_EQ(plain.wait(Millis(10000)), 3) << plain.err();
    {
        // A reconnect attempt that connects and is dropped is no second loss
        // of the stream's connection.
        ClosingListener dying(port);
        ASSERT_TRUE(dying.listening());
        const auto deadline = Clock::now() + Millis(20000);
        while (dying.accepted() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(Millis(20));
        ASSERT_GE(dying.accepted(), 1) << resilient.err();
    }

    // The new simulator takes the same port, so the reconnecting stream can reach it.
    Simulator again({}, port);  // and comes back on the same port
    ASSERT_TRUE(again.ready());
    ASSERT_TRUE(resilient.waitForErr("reconnected", Millis(20000))) << resilient.err();
    ASSERT_EQ(zarnctl(portArgs(port, {"startup"})).status, 0);
    ASSERT_EQ(resilient.wait(Millis(20000)), 0) << resilient.err();

    Result r{0, resilient.out(), resilient.err()};
    std::vector<std::string> kinds;
    std::vector<int> types;
    for (const auto& line : r.jsonLines()) {
        // A line with a `state` is written as kind:state, e.g. "connection:lost".
        kinds.push_back(line["kind"].get<std::string>() + (line.contains("state") ? ":" + line["state"].get<std::string>() : ""));
        if (line["kind"] == "event") types.push_back(line["type"]);
    }
    const std::vector<std::string> expectedKinds{"event", "connection:lost", "connection:restored", "event", "event"};
    EXPECT_EQ(kinds, expectedKinds) << r.out;
    // Type 27 arrived before the loss; 20 and 42 came from the startup after reconnecting.
    const std::vector<int> expectedTypes{27, 20, 42};
    EXPECT_EQ(types, expectedTypes) << r.out;
}

TEST(ZarnctlWatch, OneSamplePerLineWhenNotATerminal)
{
    Simulator sim;
    ASSERT_TRUE(sim.ready());
    // Three samples at 20 Hz. Nothing moves the arm, so joint 3 reads the same 1.288 rad in each.
    Result r = zarnctl(sim.at({"--json", "watch", "--count", "3", "--hz", "20"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.jsonLines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const auto& s : lines) {
        EXPECT_EQ(s["kind"], "sample");
        EXPECT_NEAR(s["joints"]["rad"][2].get<double>(), 1.288, 1e-6);
        EXPECT_EQ(s["flange"]["position_m"].size(), 3u);
        EXPECT_TRUE(s.contains("end_speed_mps"));
    }
    // `t` must grow from sample to sample.
    EXPECT_LT(lines[0]["t"].get<double>(), lines[2]["t"].get<double>());

    // Text mode into a pipe: one line per sample and no terminal control codes.
    r = zarnctl(sim.at({"watch", "--count", "2"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_EQ(r.out.find('\033'), std::string::npos) << "no terminal control codes into a pipe";
    EXPECT_NE(r.out.find("rad"), std::string::npos);
}

TEST(ZarnctlWatch, SurvivesALostConnectionWithReconnect)
{
    auto sim = std::make_unique<Simulator>();
    ASSERT_TRUE(sim->ready());
    const int port = sim->port();
    Child watch(withBinary(portArgs(port, {"--json", "watch", "--hz", "20", "--reconnect"})));
    ASSERT_TRUE(watch.waitForOut("\"sample\"", kReady)) << watch.err();
    // Destroying the simulator drops the connection, and watch must report "lost" instead of
    // exiting.
    sim.reset();
    ASSERT_TRUE(watch.waitForOut("\"lost\"", kReady)) << watch.out();
    Simulator again({}, port);
    ASSERT_TRUE(again.ready());
    ASSERT_TRUE(watch.waitForOut("\"restored\"", Millis(20000))) << watch.err();
    // Samples go on after the restored connection.
    EXPECT_TRUE(watch.waitForOut("\"sample\"", kReady, watch.out().find("\"restored\""))) << watch.out();
    // Ctrl-C ends watch with status 0.
    watch.signal(SIGINT);
    EXPECT_EQ(watch.wait(Millis(10000)), 0) << watch.err();
}

}  // namespace
