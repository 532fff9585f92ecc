#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "live_state.h"
#include "state_json.h"

namespace zarnview {

// The messages as last published; each part carries the number of the
// publication that last changed it, so a subscriber sends only what is new.
struct FeedFrame {
    std::uint64_t frame = 0;
    std::shared_ptr<const std::string> state;
    std::uint64_t modelChanged = 0;
    std::shared_ptr<const std::string> model;
    std::uint64_t eventsChanged = 0;
    std::shared_ptr<const std::string> events;
    std::uint64_t statusChanged = 0;
    std::shared_ptr<const std::string> status;
};

// Thins the controller's pushes to the page's frame rate. One thread waits
// for the live state to change, then publishes at most `maxRate` frames per
// second whatever the push rate, encoding each frame once for all pages.
class StateFeed {
public:
    StateFeed(LiveState& live, const PageConfig& config);
    ~StateFeed();
    StateFeed(const StateFeed&) = delete;
    StateFeed& operator=(const StateFeed&) = delete;

    void start();
    // Wakes every waiting subscriber and ends the thread; waits then return false.
    void stop();

    // The first frame newer than `after`, waiting at most `timeout`. False on
    // time-out or once stopped (see stopped()).
    bool waitNewer(std::uint64_t after, FeedFrame& out, std::chrono::milliseconds timeout);
    FeedFrame latest() const;
    bool stopped() const { return stopping_.load(); }

    // Bounds the pages streamed at once, so that plain requests always find a
    // server thread. False when the bound is reached.
    bool addSubscriber();
    void removeSubscriber();
    static constexpr int kMaxSubscribers = 8;

private:
    void run(std::uint64_t seen);  // seen: the version the first frame showed
    void publish(const ViewState& state);

    using Clock = std::chrono::steady_clock;

    LiveState& live_;
    const PageConfig config_;
    const Clock::duration period_;

    mutable std::mutex mutex_;
    std::condition_variable published_;
    FeedFrame current_;
    std::atomic<bool> stopping_{false};
    int subscribers_ = 0;

    // Only the feed thread touches these.
    ViewState view_;  // what the last frame showed
    std::uint64_t modelVersionSeen_ = ~std::uint64_t(0);
    std::uint64_t eventCountSeen_ = ~std::uint64_t(0);
    std::uint64_t statusVersionSeen_ = ~std::uint64_t(0);
    Clock::time_point rateStart_;
    std::uint64_t ratePushes_ = 0;
    std::uint64_t rateFrames_ = 0;
    FeedRates rates_;

    std::thread thread_;
};

}  // namespace zarnview
