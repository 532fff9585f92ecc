// The view program's feed while the controller pushes joint angles at 1 kHz:
// the page's stream carries at most 60 updates a second, and the view needs
// less than 5 % of one core for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "view/view_harness.h"

namespace {

using viewtest::Clock;
using viewtest::Millis;

constexpr double kSeconds = 6.0;  // measuring window

// Counts the state messages of one stream for `seconds`.
int countStateMessages(int port, double seconds)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    int count = 0;
    std::string carry;
    const std::string marker = "event: state\n";
    client.Get("/api/stream", [&](const char* data, std::size_t length) {
        carry.append(data, length);
        for (std::size_t at = carry.find(marker); at != std::string::npos; at = carry.find(marker)) {
            ++count;
            carry.erase(0, at + marker.size());
        }
        if (carry.size() > marker.size())
            carry.erase(0, carry.size() - marker.size());
        return Clock::now() < end;
    });
    return count;
}

TEST(ViewFeed, ThinsAKilohertzPushToTheFrameRateAtLowCpu)
{
    simtest::SimProcess sim({"--push-hz", "1000"});
    if (!sim.ready()) GTEST_SKIP() << "simulator not available at " << simtest::simulatorPath();
    viewtest::ViewProcess view({"--port", std::to_string(sim.port())});
    ASSERT_TRUE(view.ready()) << "zarn-view did not start: " << viewtest::viewPath();

    // Connected, and pushes arrive far faster than the page's frame rate (a
    // loaded machine may keep the simulator below its 1 kHz).
    double pushRate = 0;
    ASSERT_TRUE(viewtest::eventually(
        [&] {
            const auto state = viewtest::viewState(view.port());
            if (state.is_null() || !state["status"]["link"]["connected"].get<bool>())
                return false;
            pushRate = state["state"]["rates"]["jointPushes"].get<double>();
            return pushRate > 250;
        },
        Millis(20000)))
        << "the view did not see a fast push (last rate " << pushRate << "/s)";

    // A page streams while we watch the view's CPU time.
    std::atomic<int> messages{0};
    const double cpuBefore = viewtest::cpuSeconds(view.pid());
    const auto start = Clock::now();
    std::thread page([&] { messages = countStateMessages(view.port(), kSeconds); });
    page.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuAfter = viewtest::cpuSeconds(view.pid());
    ASSERT_GE(cpuBefore, 0);
    ASSERT_GE(cpuAfter, cpuBefore);

    const double perSecond = messages / wall;
    const double cpuShare = (cpuAfter - cpuBefore) / wall;
    std::printf("view feed: %.1f updates/s to the page at a %.0f/s push, view CPU %.2f %% of a core\n", perSecond,
                pushRate, cpuShare * 100);
    RecordProperty("updates_per_second", std::to_string(perSecond));
    RecordProperty("cpu_percent", std::to_string(cpuShare * 100));

    // At most 60 frames in any second (one more for a frame on the window's edge).
    EXPECT_LE(messages, 60 * wall + 1);
    // And the page is not starved: well above a few frames a second.
    EXPECT_GE(perSecond, 20);
#ifndef ZARN_VIEW_SANITIZED
    EXPECT_LT(cpuShare, 0.05);
#endif
    EXPECT_TRUE(view.stopCleanly(Millis(10000))) << "zarn-view did not stop on SIGTERM";
}

}  // namespace
